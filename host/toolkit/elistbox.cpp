#include "elistbox.h"

#include <algorithm>

#include "erckey.h"
#include "skin.h"
#include "tracedwidget.h"

namespace {

constexpr std::size_t noCurrent = static_cast<std::size_t>(-1);

// The id that calls on a list are traced with: its owner's for an embedded list, whose calls
// the plug-in makes through its owner.
int tracedId(const eListBoxBase& list) {
    const eWidget* owner = WidgetView::owner(list);
    return WidgetView::id(owner ? *owner : list);
}

} // namespace

eListBoxEntry::eListBoxEntry(eListBoxBase* list) {
    list->append(this, false, false);
}

// The base has appended the entry before its text is copied: if the copy or the trace throws,
// the list must not keep the entry, whose memory goes with the failed construction.
eListBoxEntryText::eListBoxEntryText(eListBoxBase* list, const eString& text, void* key, int) try
    : eListBoxEntry(list), text_(text), key_(key) {
    const CallTrace call(tracedId(*list), "eListBoxEntryText", text, static_cast<const void*>(key));
} catch (...) {
    WidgetView::forgetEntry(*list, this);
}

int eListBoxEntryText::getEntryHeight() {
    return skin::fontSize() + 6;
}

eListBoxBase::eListBoxBase(eWidget* parent, const eWidget* descr, int takefocus, int entryHeight,
                           const char* deco)
    : eWidget(parent, takefocus), owner_(nullptr), current_(noCurrent), flags_(0),
      entryHeight_(entryHeight) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eListBox",
                         tracedWidget(parent), tracedWidget(descr), takefocus, entryHeight, deco);
}

eListBoxBase::~eListBoxBase() {
    for (eListBoxEntry* entry : entries_)
        delete entry;
}

void eListBoxBase::append(eListBoxEntry* entry, bool, bool) {
    entries_.push_back(entry);
}

void eListBoxBase::clearList() {
    const CallTrace call(tracedId(*this), "clearList");
    for (eListBoxEntry* entry : entries_)
        delete entry;
    entries_.clear();
    current_ = noCurrent;
}

void eListBoxBase::setFlags(int flags) {
    const CallTrace call(WidgetView::id(*this), "setFlags", flags);
    flags_ = flags;
}

eListBoxEntry* eListBoxBase::currentEntry() const {
    return current_ < entries_.size() ? entries_[current_] : nullptr;
}

void eListBoxBase::setCurrentEntry(eListBoxEntry* entry, bool sendSelChanged) {
    const auto found = std::find(entries_.begin(), entries_.end(), entry);
    const int index = found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
    const CallTrace call(tracedId(*this), "setCurrent", index, sendSelChanged);
    if (found != entries_.end())
        current_ = static_cast<std::size_t>(found - entries_.begin());
}

bool eListBoxBase::moveCurrent(int delta) {
    if (entries_.empty())
        return false;
    const auto last = static_cast<long>(entries_.size()) - 1;
    const long from =
        current_ == noCurrent ? (delta > 0 ? -1 : last + 1) : static_cast<long>(current_);
    const long to = std::clamp(from + delta, 0L, last);
    if (to == from)
        return false;
    current_ = static_cast<std::size_t>(to);
    return true;
}

bool eListBoxBase::keyDown(const eRCKey& key) {
    switch (key.code) {
    case eKeyCode::up:
        return moveCurrent(-1);
    case eKeyCode::down:
        return moveCurrent(+1);
    default:
        return false;
    }
}

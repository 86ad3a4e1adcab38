/*
 * Implements the list box and its entries. The list box's private state is a ListBoxState that its
 * widget state adopts, and it holds raw pointers to entries, which register themselves from their
 * base constructor and which the list deletes on clear or destruction. Up and down go through
 * listKeys, which keyDown and the key hints both read. describe copies either every entry or only
 * the rows visible around the current one.
 */
#include "elistbox.h"

#include <algorithm>

#include "keytable.h"
#include "listboxstate.h"
#include "skin.h"

// eListBoxBase's private class is the list box's state, under the name eListBoxBase gives it.
class eListBoxBase::Private : public ListBoxState {
  public:
    using ListBoxState::ListBoxState;
    static Private& of(const eListBoxBase& list) { return *list.d_; }
};

namespace {

using State = ListBoxState;

// Up and down move the current entry until it reaches an end; there they do nothing here,
// and a window moves its focus on.
bool movesCurrent(const State& list, eKeyCode key) {
    return list.canMove(key == eKeyCode::up ? -1 : +1);
}
void moveCurrent(State& list, const eRCKey& key) {
    list.move(key.code == eKeyCode::up ? -1 : +1);
}
// Both keys give the same text, so addHint merges them into one hint when they follow each other.
std::string scroll(const State&, eKeyCode) {
    return "scroll";
}

const KeyRule<State> listKeys[] = {
    {eKeyCode::up, KeyGroup::widget, movesCurrent, moveCurrent, scroll},
    {eKeyCode::down, KeyGroup::widget, movesCurrent, moveCurrent, scroll},
};

} // namespace

ListBoxState& ListBoxState::of(const eListBoxBase& list) {
    return eListBoxBase::Private::of(list);
}

int ListBoxState::tracedId() const {
    return WidgetState::of(owner_ ? *owner_ : list_).id();
}

void ListBoxState::forget(const eListBoxEntry& entry) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), &entry), entries_.end());
}

void ListBoxState::deleteEntries() {
    // The list owns its entries and deletes each one here; current is reset so that no index is
    // left pointing into the now empty vector.
    for (eListBoxEntry* entry : entries_)
        delete entry;
    entries_.clear();
    current_ = noCurrent;
}

std::size_t ListBoxState::currentIndex() const {
    // With none current, current_ is noCurrent, the largest size_t, so the test fails and size is
    // returned; as the marked row, that matches no entry.
    return current_ < entries_.size() ? current_ : entries_.size();
}

eListBoxEntry* ListBoxState::currentEntry() const {
    return current_ < entries_.size() ? entries_[current_] : nullptr;
}

void ListBoxState::setCurrent(const eListBoxEntry* entry, bool sendSelChanged) {
    const auto found = std::find(entries_.begin(), entries_.end(), entry);
    // The index is worked out only for the trace, and sendSelChanged is only traced.
    const int index = found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
    const CallTrace call(tracedId(), "setCurrent", index, sendSelChanged);
    if (found != entries_.end())
        current_ = static_cast<std::size_t>(found - entries_.begin());
}

std::size_t ListBoxState::movedIndex(int delta) const {
    const auto last = static_cast<long>(entries_.size()) - 1;
    // Example with 3 entries: with none current, delta +1 starts from -1 and gives 0, and delta -1
    // starts from 3 and gives 2; from index 2, delta +1 gives 3, which is clamped back to 2.
    const long from =
        current_ == noCurrent ? (delta > 0 ? -1 : last + 1) : static_cast<long>(current_);
    return static_cast<std::size_t>(std::clamp(from + delta, 0L, last));
}

bool ListBoxState::canMove(int delta) const {
    // The empty test comes first, so movedIndex only ever sees a list with entries; a move is
    // allowed only when it lands on another index, so down at the last entry is refused.
    return !entries_.empty() && (current_ == noCurrent || movedIndex(delta) != current_);
}

void ListBoxState::move(int delta) {
    if (canMove(delta))
        current_ = movedIndex(delta);
}

void ListBoxState::describeEntries(render::Widget& model, std::size_t marked,
                                   render::Lists lists) const {
    auto copy = std::make_shared<render::ListEntries>();
    copy->size = entries_.size();
    copy->marked = std::min(marked, copy->size);
    // everyEntry copies the whole list; otherwise only the rows that visibleRows picks from the
    // size, the marked row and mostRowsShown of the rectangle are copied.
    const render::Rows rows =
        lists == render::Lists::everyEntry
            ? render::Rows{0, copy->size}
            : render::visibleRows(copy->size, copy->marked, render::mostRowsShown(model.rect));
    copy->first = rows.first;
    copy->copied.reserve(rows.count);
    for (std::size_t index = rows.first; index < rows.first + rows.count; ++index) {
        const eListBoxEntry& entry = *entries_[index];
        copy->copied.push_back(render::Entry{entry.getText(), entry.getKey() != nullptr});
    }
    model.list = std::move(copy);
    model.listFlags = flags_;
    model.rowHeight = entryHeight_;
}

void ListBoxState::describe(render::Widget& model, render::Lists lists) const {
    model.kind = render::Widget::Kind::listBox;
    describeEntries(model, currentIndex(), lists);
}

bool ListBoxState::takesKey(eKeyCode key) const {
    return keytable::acts(listKeys, *this, key);
}

void ListBoxState::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(listKeys, *this, KeyGroup::widget, hints.widget);
}

eListBoxEntry::eListBoxEntry(eListBoxBase* list) {
    // Every entry joins its list in the base constructor, so if a derived constructor throws, the
    // entry stays listed unless it is forgotten.
    list->append(this, false, false);
}

// The base has appended the entry before its text is copied: if the copy or the trace throws,
// the list must not keep the entry, whose memory goes with the failed construction.
eListBoxEntryText::eListBoxEntryText(eListBoxBase* list, const eString& text, void* key, int) try
    : eListBoxEntry(list), text_(text), key_(key) {
    const CallTrace call(ListBoxState::of(*list).tracedId(), "eListBoxEntryText", text,
                         static_cast<const void*>(key));
} catch (...) {
    // A constructor's function-try-block handler rethrows when it ends, so the construction still
    // fails after the entry is taken back.
    ListBoxState::of(*list).forget(*this);
}

int eListBoxEntryText::getEntryHeight() {
    return skin::fontSize() + 6;
}

eListBoxBase::eListBoxBase(eWidget* parent, const eWidget* descr, int takefocus, int entryHeight,
                           const char* deco)
    : eWidget(parent, takefocus), d_(new Private(*this, entryHeight)) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eListBox",
                         WidgetState::traced(parent), WidgetState::traced(descr), takefocus,
                         entryHeight, deco);
}

eListBoxBase::~eListBoxBase() {
    // This destructor runs before eWidget's, which deletes the state that owns d_, so d_ and its
    // entries can still be reached here.
    d_->deleteEntries();
}

void eListBoxBase::append(eListBoxEntry* entry, bool, bool) {
    d_->append(*entry);
}

void eListBoxBase::clearList() {
    const CallTrace call(d_->tracedId(), "clearList");
    d_->deleteEntries();
}

void eListBoxBase::setFlags(int flags) {
    const CallTrace call(WidgetState::of(*this).id(), "setFlags", flags);
    d_->setFlags(flags);
}

bool eListBoxBase::keyDown(const eRCKey& key) {
    // Returns false for keys the list does not act on, including up at the first entry and down at
    // the last, so the window can handle them.
    return keytable::press(listKeys, *d_, key, KeyGroup::widget);
}

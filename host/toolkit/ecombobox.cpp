#include "ecombobox.h"

#include <algorithm>

#include "desktop.h"
#include "dropdown.h"
#include "modalloop.h"
#include "tracedwidget.h"

namespace {

// The opened list of a combo box: a modal window below it where up and down move a cursor,
// ok makes the entry under the cursor current and exit leaves the current entry as it was.
class DropDown : public eWidget {
  public:
    DropDown(const eComboBox& combo, eListBoxBase& list) : list_(list) {
        const ePoint origin = combo.getAbsolutePosition();
        const auto& entries = list.getEntries();
        const auto found = std::find(entries.begin(), entries.end(), list.currentEntry());
        cursor_ = found == entries.end() ? 0 : static_cast<std::size_t>(found - entries.begin());
        const auto rows = std::clamp<std::size_t>(
            entries.size(), 1, static_cast<std::size_t>(std::max(1, combo.getOpenEntries())));
        position_ = ePoint(origin.x, origin.y + combo.getSize().height);
        size_ = eSize(combo.getSize().width, static_cast<int>(rows) * list.getEntryHeight());
    }

    bool keyDown(const eRCKey& key) override {
        const std::size_t count = list_.getEntries().size();
        switch (key.code) {
        case eKeyCode::up:
            if (cursor_ > 0)
                --cursor_;
            break;
        case eKeyCode::down:
            if (cursor_ + 1 < count)
                ++cursor_;
            break;
        case eKeyCode::ok:
            if (cursor_ < count)
                list_.setCurrentEntry(list_.getEntries()[cursor_], true);
            ModalLoop::finish(*this, ModalLoop::accepted);
            break;
        case eKeyCode::exit:
            ModalLoop::finish(*this, ModalLoop::cancelled);
            break;
        default:
            break;
        }
        return true;
    }

    void run() {
        Desktop::instance().raise(*this);
        ModalLoop loop(*this, [this](const eRCKey& key) { keyDown(key); });
        loop.run();
        Desktop::instance().remove(*this);
    }

    DropDownView view() const { return {&list_, cursor_}; }

  private:
    eListBoxBase& list_;
    std::size_t cursor_;
};

} // namespace

std::optional<DropDownView> dropDownView(const eWidget& window) {
    if (const auto* dropDown = dynamic_cast<const DropDown*>(&window))
        return dropDown->view();
    return std::nullopt;
}

eComboBox::eComboBox(eWidget* parent, int openEntries, eLabel* descr, int takefocus,
                     const char* deco)
    : eWidget(parent, takefocus),
      list_(new eListBox<eListBoxEntryText>(eListBox<eListBoxEntryText>::Embedded{}, *this)),
      openEntries_(openEntries), descr_(descr) {
    const CallTrace call(CallTrace::Construction{}, getId(), "eComboBox", tracedWidget(parent),
                         openEntries, tracedWidget(descr), takefocus, deco);
}

eComboBox::~eComboBox() = default;

eListBoxEntryText* eComboBox::getCurrent() const {
    return list_->getCurrent();
}

void eComboBox::setCurrent(eListBoxEntryText* entry, bool sendSelChanged) {
    list_->setCurrentEntry(entry, sendSelChanged);
}

void eComboBox::openDropDown() {
    if (list_->getEntries().empty())
        return;
    DropDown dropDown(*this, *list_);
    dropDown.run();
}

bool eComboBox::keyDown(const eRCKey& key) {
    switch (key.code) {
    case eKeyCode::ok:
        openDropDown();
        return true;
    case eKeyCode::left:
        list_->moveCurrent(-1);
        return true;
    case eKeyCode::right:
        list_->moveCurrent(+1);
        return true;
    default:
        return false;
    }
}

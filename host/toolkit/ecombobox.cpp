#include "ecombobox.h"

#include <algorithm>

#include "dropdown.h"
#include "erckey.h"
#include "ewindow.h"
#include "modalloop.h"
#include "tracedwidget.h"

namespace {

// The opened list of a combo box: a modal window of the toolkit's own below it, where up and
// down move a cursor; ok accepts the entry under the cursor, exit cancels.
class DropDown : public eWindow {
  public:
    explicit DropDown(const eComboBox& combo) : list_(WidgetView::list(combo)) {
        const std::size_t count = WidgetView::entryCount(list_);
        const std::size_t current = WidgetView::currentIndex(list_);
        cursor_ = current < count ? current : 0;
        const ePoint origin = WidgetView::absolutePosition(combo);
        const eSize comboSize = WidgetView::size(combo);
        const auto rows = std::clamp<std::size_t>(
            count, 1, static_cast<std::size_t>(std::max(1, WidgetView::openEntries(combo))));
        cmove(ePoint(origin.x, origin.y + comboSize.height));
        cresize(eSize(comboSize.width, static_cast<int>(rows) * WidgetView::entryHeight(list_)));
    }

    bool keyDown(const eRCKey& key) override {
        switch (key.code) {
        case eKeyCode::up:
            if (cursor_ > 0)
                --cursor_;
            break;
        case eKeyCode::down:
            if (cursor_ + 1 < WidgetView::entryCount(list_))
                ++cursor_;
            break;
        case eKeyCode::ok:
            accept();
            break;
        case eKeyCode::exit:
            close(ModalLoop::cancelled);
            break;
        default:
            break;
        }
        return true;
    }

    // The entry ok would make current.
    std::size_t cursor() const { return cursor_; }
    DropDownView view() const { return {&list_, cursor_}; }

  private:
    const eListBoxBase& list_;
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
    : eWidget(parent, takefocus), list_(nullptr), openEntries_(openEntries), descr_(descr) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eComboBox",
                         tracedWidget(parent), openEntries, tracedWidget(descr), takefocus, deco);
    // The list belongs to no window: it is a part of this combo box, and calls on it are
    // traced as calls on the combo box. Made while this constructor's call is traced, its own
    // construction is not.
    list_ = new eListBox<eListBoxEntryText>(nullptr, nullptr, 0);
    list_->owner_ = this;
}

eComboBox::~eComboBox() {
    delete list_;
}

eListBoxEntryText* eComboBox::getCurrent() const {
    return static_cast<eListBoxEntryText*>(list_->currentEntry());
}

void eComboBox::setCurrent(eListBoxEntryText* entry, bool sendSelChanged) {
    list_->setCurrentEntry(entry, sendSelChanged);
}

bool eComboBox::keyDown(const eRCKey& key) {
    switch (key.code) {
    case eKeyCode::ok:
        // An empty list has nothing to choose from: it does not open.
        if (!list_->entries_.empty()) {
            DropDown dropDown(*this);
            dropDown.show();
            if (dropDown.exec() == ModalLoop::accepted &&
                dropDown.cursor() < list_->entries_.size())
                list_->setCurrentEntry(list_->entries_[dropDown.cursor()], true);
            dropDown.hide();
        }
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

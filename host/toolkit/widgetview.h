#pragma once
// The toolkit's own reading of its widgets: what a widget holds beyond what a plug-in may
// read, and the one repair the toolkit makes from outside a widget (taking back a list entry
// that failed to be built). The toolkit headers name this class a friend of each widget class,
// and nothing more of it, so that only the toolkit, the screen model, the call trace and the
// tests reach this state and a plug-in cannot come to depend on it.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ebutton.h"
#include "ecombobox.h"
#include "elistbox.h"
#include "emessage.h"
#include "ewindow.h"
#include "textinput.h"

class WidgetView {
  public:
    // A number unique to the widget in the process, counted from 1 in creation order.
    static int id(const eWidget& widget) { return widget.id_; }
    static const eWidget* parent(const eWidget& widget) { return widget.parent_; }
    static const std::vector<eWidget*>& children(const eWidget& widget) { return widget.children_; }
    // As placed: in the parent's area, or a window's client area on the screen.
    static ePoint position(const eWidget& widget) { return widget.position_; }
    static eSize size(const eWidget& widget) { return widget.size_; }
    static ePoint absolutePosition(const eWidget& widget) {
        if (!widget.parent_)
            return widget.position_;
        const ePoint origin = absolutePosition(*widget.parent_);
        return ePoint(origin.x + widget.position_.x, origin.y + widget.position_.y);
    }
    // The child that gets the keys its parent passes on, or null.
    static const eWidget* focus(const eWidget& widget) { return widget.focus_; }
    static bool takesFocus(const eWidget& widget) { return widget.takefocus_ != 0; }
    static bool decorated(const eWidget& widget) { return widget.decoLoaded_; }

    static int state(const eWindow& window) { return window.state_; }

    static const eString& message(const eMessageBox& box) { return box.message_; }
    static int boxFlags(const eMessageBox& box) { return box.flags_; }
    static int defaultButton(const eMessageBox& box) { return box.defaultButton_; }
    static int timeout(const eMessageBox& box) { return box.timeout_; }

    static const eString& shortcut(const eButton& button) { return button.shortcut_; }
    static const eString& shortcutPixmap(const eButton& button) { return button.shortcutPixmap_; }

    static int visibleChars(const eTextInputField& field) { return field.visibleChars_; }

    static const eListBoxBase& list(const eComboBox& combo) { return *combo.list_; }
    // How many entries the opened list shows at once.
    static int openEntries(const eComboBox& combo) { return combo.openEntries_; }

    static std::size_t entryCount(const eListBoxBase& list) { return list.entries_.size(); }
    // Takes back an entry whose construction failed after its base appended it, so that the
    // list neither shows nor deletes it; the pointer is only compared.
    static void forgetEntry(eListBoxBase& list, const eListBoxEntry* entry) {
        list.entries_.erase(std::remove(list.entries_.begin(), list.entries_.end(), entry),
                            list.entries_.end());
    }
    static const eListBoxEntry& entry(const eListBoxBase& list, std::size_t index) {
        return *list.entries_[index];
    }
    // The index of the current entry, or the size of the list when there is none.
    static std::size_t currentIndex(const eListBoxBase& list) {
        return list.current_ < list.entries_.size() ? list.current_ : list.entries_.size();
    }
    static int listFlags(const eListBoxBase& list) { return list.flags_; }
    static int entryHeight(const eListBoxBase& list) { return list.entryHeight_; }
    // The widget an embedded list belongs to, such as its combo box; null for the others.
    static const eWidget* owner(const eListBoxBase& list) { return list.owner_; }
};

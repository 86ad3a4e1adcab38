#include "ecombobox.h"

#include <algorithm>

#include "ewindow.h"
#include "keytable.h"
#include "listboxstate.h"
#include "modalloop.h"

// A combo box's own state: how many entries its opened list shows at once. Its entries are
// those of its list, an eListBox of its own. ok opens the list; left and right step through it.
class eComboBox::Private : public WidgetKind {
  public:
    Private(eComboBox& combo, int openEntries) : combo_(combo), openEntries_(openEntries) {}

    const eComboBox& combo() const { return combo_; }
    ListBoxState& list() const { return ListBoxState::of(*combo_.getList()); }
    int openEntries() const { return openEntries_; }
    // Runs the opened list; the entry it is left on with ok becomes current.
    void openList();

    void describe(render::Widget& model, render::Lists lists) const override;
    bool takesKey(eKeyCode key) const override;
    void addKeyHints(render::KeyHints& hints) const override;
    std::string focusName() const override { return "the drop-down"; }

  private:
    eComboBox& combo_;
    int openEntries_;
};

namespace {

// The opened list's own state: the list, and the cursor up and down move. ok accepts the entry
// under the cursor, exit cancels.
class DropDownState : public WidgetKind {
  public:
    DropDownState(eWindow& window, const ListBoxState& list, std::size_t cursor)
        : window_(window), list_(list), cursor_(cursor) {}

    eWindow& window() const { return window_; }
    std::size_t count() const { return list_.entries().size(); }
    std::size_t cursor() const { return cursor_; }
    void moveCursor(eKeyCode key) {
        if (key == eKeyCode::up && cursor_ > 0)
            --cursor_;
        else if (key == eKeyCode::down && cursor_ + 1 < count())
            ++cursor_;
    }
    const eString& entryText() const { return list_.entries()[cursor_]->getText(); }

    void describe(render::Widget& model, render::Lists lists) const override {
        model.kind = render::Widget::Kind::dropDown;
        list_.describeEntries(model, cursor_, lists);
    }
    void addKeyHints(render::KeyHints& hints) const override;
    // Does what key does; every other key does nothing.
    void press(const eRCKey& key);

  private:
    eWindow& window_;
    const ListBoxState& list_;
    std::size_t cursor_;
};

void moveTheCursor(DropDownState& dropDown, const eRCKey& key) {
    dropDown.moveCursor(key.code);
}
std::string movesTheCursor(const DropDownState&, eKeyCode) {
    return "move";
}
bool hasEntry(const DropDownState& dropDown, eKeyCode) {
    return dropDown.cursor() < dropDown.count();
}
void choose(DropDownState& dropDown, const eRCKey&) {
    ModalLoop::finish(dropDown.window(), ModalLoop::accepted);
}
std::string chooseEntry(const DropDownState& dropDown, eKeyCode) {
    return "choose " + keytable::quotedName(dropDown.entryText());
}
void cancelTheList(DropDownState& dropDown, const eRCKey&) {
    ModalLoop::finish(dropDown.window(), ModalLoop::cancelled);
}
std::string keepTheEntry(const DropDownState&, eKeyCode) {
    return "close the list, keep the entry";
}

const KeyRule<DropDownState> dropDownKeys[] = {
    {eKeyCode::up, KeyGroup::widget, keytable::always, moveTheCursor, movesTheCursor},
    {eKeyCode::down, KeyGroup::widget, keytable::always, moveTheCursor, movesTheCursor},
    {eKeyCode::ok, KeyGroup::widget, hasEntry, choose, chooseEntry},
    {eKeyCode::exit, KeyGroup::window, keytable::always, cancelTheList, keepTheEntry},
};

void DropDownState::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(dropDownKeys, *this, KeyGroup::widget, hints.widget);
    keytable::addHints(dropDownKeys, *this, KeyGroup::window, hints.window);
}

void DropDownState::press(const eRCKey& key) {
    if (!keytable::press(dropDownKeys, *this, key, KeyGroup::widget))
        keytable::press(dropDownKeys, *this, key, KeyGroup::window);
}

// The opened list of a combo box: a modal window of the toolkit's own below it, as wide, and
// as high as its entries up to the combo box's number of open entries. The cursor starts on
// the current entry, or the first.
class DropDown : public eWindow {
  public:
    explicit DropDown(const eComboBox::Private& combo) {
        const ListBoxState& list = combo.list();
        const std::size_t count = list.entries().size();
        const std::size_t current = list.currentIndex();
        state_ = new DropDownState(*this, list, current < count ? current : 0);
        WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(state_));
        const WidgetState& comboWidget = WidgetState::of(combo.combo());
        const ePoint origin = comboWidget.absolutePosition();
        const eSize comboSize = comboWidget.size();
        const auto rows = std::clamp<std::size_t>(
            count, 1, static_cast<std::size_t>(std::max(1, combo.openEntries())));
        cmove(ePoint(origin.x, origin.y + comboSize.height));
        cresize(eSize(comboSize.width, static_cast<int>(rows) * list.entryHeight()));
    }

    bool keyDown(const eRCKey& key) override {
        state_->press(key);
        return true;
    }
    // The entry ok would make current.
    std::size_t cursor() const { return state_->cursor(); }

  private:
    DropDownState* state_;
};

bool hasEntries(const eComboBox::Private& combo, eKeyCode) {
    return !combo.list().entries().empty();
}
void openTheDropDown(eComboBox::Private& combo, const eRCKey&) {
    combo.openList();
}
std::string openTheList(const eComboBox::Private&, eKeyCode) {
    return "open the list";
}
bool hasAnother(const eComboBox::Private& combo, eKeyCode) {
    return combo.list().entries().size() > 1;
}
// The current entry steps, stopping at the ends.
void stepCurrent(eComboBox::Private& combo, const eRCKey& key) {
    combo.list().move(key.code == eKeyCode::left ? -1 : +1);
}
std::string stepThrough(const eComboBox::Private&, eKeyCode) {
    return "previous or next entry";
}

const KeyRule<eComboBox::Private> comboKeys[] = {
    {eKeyCode::ok, KeyGroup::widget, hasEntries, openTheDropDown, openTheList},
    {eKeyCode::left, KeyGroup::widget, hasAnother, stepCurrent, stepThrough},
    {eKeyCode::right, KeyGroup::widget, hasAnother, stepCurrent, stepThrough},
};

} // namespace

void eComboBox::Private::openList() {
    DropDown dropDown(*this);
    dropDown.show();
    if (dropDown.exec() == ModalLoop::accepted && dropDown.cursor() < list().entries().size())
        list().setCurrent(list().entries()[dropDown.cursor()], true);
    dropDown.hide();
}

void eComboBox::Private::describe(render::Widget& model, render::Lists lists) const {
    model.kind = render::Widget::Kind::comboBox;
    const eListBoxEntry* current = list().currentEntry();
    model.text = current ? current->getText() : eString();
    list().describeEntries(model, list().currentIndex(), lists);
}

bool eComboBox::Private::takesKey(eKeyCode key) const {
    return keytable::acts(comboKeys, *this, key);
}

void eComboBox::Private::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(comboKeys, *this, KeyGroup::widget, hints.widget);
}

eComboBox::eComboBox(eWidget* parent, int openEntries, eLabel* descr, int takefocus,
                     const char* deco)
    : eWidget(parent, takefocus), list_(nullptr), d_(new Private(*this, openEntries)) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eComboBox",
                         WidgetState::traced(parent), openEntries, WidgetState::traced(descr),
                         takefocus, deco);
    // The list belongs to no window: it is a part of this combo box, and calls on it are
    // traced as calls on the combo box. Made while this constructor's call is traced, its own
    // construction is not.
    list_ = new eListBox<eListBoxEntryText>(nullptr, nullptr, 0);
    ListBoxState::of(*list_).setOwner(*this);
}

eComboBox::~eComboBox() {
    delete list_;
}

eListBoxEntryText* eComboBox::getCurrent() const {
    return static_cast<eListBoxEntryText*>(d_->list().currentEntry());
}

void eComboBox::setCurrent(eListBoxEntryText* entry, bool sendSelChanged) {
    d_->list().setCurrent(entry, sendSelChanged);
}

bool eComboBox::keyDown(const eRCKey& key) {
    return keytable::press(comboKeys, *d_, key, KeyGroup::widget);
}

/*
 * Gives eButton its toolkit state. Private is adopted by the widget's WidgetState and describes
 * the button to the screen model, with its shortcut and picture. It also answers which keys it
 * takes and which hints to show, both from the single rule table buttonKeys. When ok presses the
 * button, the selected signal is emitted, and control passes to the plug-in's slots.
 */
#include "ebutton.h"

#include "keytable.h"
#include "widgetstate.h"

// A button's own state: the colour key bound to it, and the picture drawn for that key.
class eButton::Private : public WidgetKind {
  public:
    explicit Private(eButton& button) : button_(button) {}

    void setShortcut(const eString& key) { shortcut_ = key; }
    void setShortcutPixmap(const eString& pixmap) { shortcutPixmap_ = pixmap; }
    void press() {
        // While the slots run, the trace depth is zero, so the plug-in's calls into the toolkit
        // from its slots are traced even if this press happens inside a traced call.
        const CallTrace::ClientCode slots;
        button_.selected.emit();
    }
    const eString& text() const { return button_.getText(); }

    void describe(render::Widget& model, render::Lists lists) const override;
    bool takesKey(eKeyCode key) const override;
    void addKeyHints(render::KeyHints& hints) const override;
    std::string focusName() const override { return keytable::quotedName(text()); }
    // A colour with no name never matches; otherwise the shortcut must equal that name exactly.
    bool boundTo(KeyColour colour) const override {
        const char* name = colourName(colour);
        return name && shortcut_ == name;
    }

  private:
    eButton& button_;
    eString shortcut_;
    eString shortcutPixmap_;
};

namespace {

void pressButton(eButton::Private& button, const eRCKey&) {
    button.press();
}
std::string actsAtOnce(const eButton::Private& button, eKeyCode) {
    return "press " + keytable::quotedName(button.text()) + ": it acts at once";
}

// The button's only key: ok, offered always, presses it, and its hint names the button by its
// text.
const KeyRule<eButton::Private> buttonKeys[] = {
    {eKeyCode::ok, KeyGroup::widget, keytable::always, pressButton, actsAtOnce},
};

} // namespace

void eButton::Private::describe(render::Widget& model, render::Lists) const {
    model.kind = render::Widget::Kind::button;
    model.shortcut = shortcut_;
    model.shortcutPixmap = shortcutPixmap_;
}

bool eButton::Private::takesKey(eKeyCode key) const {
    return keytable::acts(buttonKeys, *this, key);
}

void eButton::Private::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(buttonKeys, *this, KeyGroup::widget, hints.widget);
}

eButton::eButton(eWidget* parent, eLabel* descr, int takefocus, const char* deco)
    : eWidget(parent, takefocus), d_(new Private(*this)) {
    // The unique_ptr hands ownership of d_ to the widget state; d_ stays as a plain pointer to it.
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    // Traced as a construction, so a derived class's constructor tracing the same widget id writes
    // its line in place of this one.
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eButton",
                         WidgetState::traced(parent), WidgetState::traced(descr), takefocus, deco);
}

void eButton::setShortcut(const eString& key) {
    const CallTrace call(WidgetState::of(*this).id(), "setShortcut", key);
    d_->setShortcut(key);
}

void eButton::setShortcutPixmap(const eString& pixmap) {
    const CallTrace call(WidgetState::of(*this).id(), "setShortcutPixmap", pixmap);
    d_->setShortcutPixmap(pixmap);
}

bool eButton::keyDown(const eRCKey& key) {
    return keytable::press(buttonKeys, *d_, key, KeyGroup::widget);
}

#include "ewindow.h"

#include "keytable.h"
#include "modalloop.h"
#include "widgetstate.h"

// A window's own state: the state it was made with. Its keys: the colour keys press the
// buttons bound to them and exit closes it; every other key goes to the focused widget first,
// and up and down that it does not take move the focus.
class eWindow::Private : public WidgetKind {
  public:
    Private(eWindow& window, int state) : window_(window), state_(state) {}

    eWindow& window() const { return window_; }
    WidgetState& widget() const { return WidgetState::of(window_); }
    void press(const eRCKey& key);

    void describe(render::Widget& model, render::Lists) const override {
        model.kind = render::Widget::Kind::window;
        model.windowState = state_;
    }
    void addKeyHints(render::KeyHints& hints) const override;

  private:
    eWindow& window_;
    int state_;
};

namespace {

using Private = eWindow::Private;

eWidget* shortcutWidget(const Private& window, eKeyCode key) {
    return window.widget().boundWidget(colourOf(key));
}
bool hasShortcutWidget(const Private& window, eKeyCode key) {
    return shortcutWidget(window, key) != nullptr;
}
// The widget bound to the colour is pressed as ok would press it.
void pressShortcutWidget(Private& window, const eRCKey& key) {
    shortcutWidget(window, key.code)->keyDown(eRCKey{eKeyCode::ok, {}});
}
std::string shortcutWidgetName(const Private& window, eKeyCode key) {
    return keytable::quotedName(shortcutWidget(window, key)->getText());
}

void closeTheWindow(Private& window, const eRCKey&) {
    ModalLoop::finish(window.window(), ModalLoop::cancelled);
}
// Exit from the outermost loop ends the plug-in.
std::string quitOrClose(const Private&, eKeyCode) {
    return ModalLoop::endingOneEndsAll() ? "quit" : "close";
}

int direction(eKeyCode key) {
    return key == eKeyCode::down ? +1 : -1;
}
// Up and down move the focus when the focused widget does not take them, and there is
// another widget to move it to.
bool stepsFocus(const Private& window, eKeyCode key) {
    const eWidget* focus = window.widget().focus();
    if (focus && WidgetState::of(*focus).kind().takesKey(key))
        return false;
    const eWidget* to = window.widget().focusStep(direction(key));
    return to && to != focus;
}
void stepFocus(Private& window, const eRCKey& key) {
    window.widget().setFocus(window.widget().focusStep(direction(key.code)));
}
std::string focusTarget(const Private& window, eKeyCode key) {
    const eWidget* to = window.widget().focusStep(direction(key));
    return "to " + WidgetState::of(*to).kind().focusName();
}

const KeyRule<Private> windowKeys[] = {
    {eKeyCode::red, KeyGroup::window, hasShortcutWidget, pressShortcutWidget, shortcutWidgetName},
    {eKeyCode::green, KeyGroup::window, hasShortcutWidget, pressShortcutWidget, shortcutWidgetName},
    {eKeyCode::yellow, KeyGroup::window, hasShortcutWidget, pressShortcutWidget,
     shortcutWidgetName},
    {eKeyCode::blue, KeyGroup::window, hasShortcutWidget, pressShortcutWidget, shortcutWidgetName},
    {eKeyCode::exit, KeyGroup::window, keytable::always, closeTheWindow, quitOrClose},
    {eKeyCode::down, KeyGroup::focusStep, stepsFocus, stepFocus, focusTarget},
    {eKeyCode::up, KeyGroup::focusStep, stepsFocus, stepFocus, focusTarget},
};

} // namespace

void eWindow::Private::press(const eRCKey& key) {
    if (keytable::press(windowKeys, *this, key, KeyGroup::window))
        return;
    if (eWidget* focus = widget().focus(); focus && focus->keyDown(key))
        return;
    keytable::press(windowKeys, *this, key, KeyGroup::focusStep);
}

void eWindow::Private::addKeyHints(render::KeyHints& hints) const {
    if (const eWidget* focus = widget().focus())
        WidgetState::of(*focus).kind().addKeyHints(hints);
    keytable::addHints(windowKeys, *this, KeyGroup::focusStep, hints.focusSteps);
    keytable::addHints(windowKeys, *this, KeyGroup::window, hints.window);
}

eWindow::eWindow(int state) : eWidget(nullptr, 0), d_(new Private(*this, state)) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, d_->widget().id(), "eWindow", state);
}

eWindow::~eWindow() {
    const CallTrace call(d_->widget().id(), "destroy");
}

void eWindow::cmove(const ePoint& clientPosition) {
    const CallTrace call(d_->widget().id(), "cmove",
                         traced::Point{clientPosition.x, clientPosition.y});
    d_->widget().place(clientPosition);
}

void eWindow::cresize(const eSize& clientSize) {
    const CallTrace call(d_->widget().id(), "cresize",
                         traced::Size{clientSize.width, clientSize.height});
    d_->widget().setSize(clientSize);
}

bool eWindow::keyDown(const eRCKey& key) {
    d_->press(key);
    return true;
}

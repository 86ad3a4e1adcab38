/*
 * Implements the message box, a top-level window that sizes and centres itself from its message
 * and caption; its private state, adopted by its widget state, describes it for rendering. Only ok
 * and exit are in its key table: ok ends its modal loop as accepted and exit ends it as cancelled.
 * keyDown reports every key as handled, even those that no rule takes. When the button bit is set,
 * describe keeps a strip at the bottom of the client area for a centred OK button.
 */
#include "emessage.h"

#include <algorithm>

#include "keytable.h"
#include "modalloop.h"
#include "screengeometry.h"
#include "skin.h"
#include "text.h"
#include "widgetstate.h"

namespace {

// What a message box's flags select in this toolkit.
constexpr int okButtonFlag = 1;
// Tested as a bit, so any flags value with this bit set gives the error tone.
constexpr int errorFlag = 128;

// A box with an OK button shows it centred below the message, in an area of its own.
constexpr int buttonAreaHeight = 50;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 30;
constexpr int buttonBottomMargin = 10;

} // namespace

// A message box's own state: its message and the integers it was made with. ok accepts it, exit
// cancels it, and no other key does anything.
class eMessageBox::Private : public WidgetKind {
  public:
    Private(eMessageBox& box, const eString& message, int flags, int defaultButton, int timeout)
        : box_(box), message_(message), flags_(flags), defaultButton_(defaultButton),
          timeout_(timeout) {}

    eMessageBox& box() const { return box_; }
    // Any odd flags value has the button.
    bool hasButton() const { return flags_ & okButtonFlag; }

    void describe(render::Widget& model, render::Lists lists) const override;
    void addKeyHints(render::KeyHints& hints) const override;

  private:
    eMessageBox& box_;
    eString message_;
    int flags_;
    int defaultButton_;
    int timeout_;
};

namespace {

using Private = eMessageBox::Private;

void acceptTheBox(Private& box, const eRCKey&) {
    // Ends whatever loop runs for this box; when none runs, nothing happens.
    ModalLoop::finish(box.box(), ModalLoop::accepted);
}
void cancelTheBox(Private& box, const eRCKey&) {
    ModalLoop::finish(box.box(), ModalLoop::cancelled);
}
// Closing the outermost loop's box ends the plug-in.
std::string closeTheBox(const Private&, eKeyCode) {
    return ModalLoop::endingOneEndsAll() ? "close the box and quit" : "close the box";
}

const KeyRule<Private> boxKeys[] = {
    {eKeyCode::ok, KeyGroup::widget, keytable::always, acceptTheBox, closeTheBox},
    {eKeyCode::exit, KeyGroup::widget, keytable::always, cancelTheBox, closeTheBox},
};

} // namespace

void eMessageBox::Private::describe(render::Widget& model, render::Lists) const {
    model.kind = render::Widget::Kind::messageBox;
    model.message = message_;
    model.boxFlags = flags_;
    model.defaultButton = defaultButton_;
    model.timeout = timeout_;
    model.tone = flags_ & errorFlag ? render::Tone::error : render::Tone::info;
    const render::Rect& client = model.rect;
    model.messageArea = client;
    if (!hasButton())
        return;
    // Example: a client area 110 high with a button leaves a message area 60 high; the button's
    // top sits 70 below the client top, and with a width of 300 it starts 100 from the left edge.
    model.messageArea.height = std::max(0, client.height - buttonAreaHeight);
    model.buttonText = "OK";
    model.buttonRect = render::Rect{client.x + (client.width - buttonWidth) / 2,
                                    client.y + client.height - buttonHeight - buttonBottomMargin,
                                    buttonWidth, buttonHeight};
}

void eMessageBox::Private::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(boxKeys, *this, KeyGroup::widget, hints.widget);
}

eMessageBox::eMessageBox(const eString& message, const eString& caption, int flags,
                         int defaultButton, int timeout)
    : eWindow(0), d_(new Private(*this, message, flags, defaultButton, timeout)) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eMessageBox",
                         message, caption, flags, defaultButton, timeout);
    setText(caption);
    const int fontSize = skin::fontSize();
    // Example: a rough width of 100 gives 160, which is raised to the minimum of 240; a long
    // message is capped at 40 less than the screen width.
    const int width = std::clamp(
        std::max(text::roughWidth(message, fontSize), text::roughWidth(caption, fontSize)) + 60,
        240, geometry::screenWidth - 40);
    const int height = d_->hasButton() ? 110 : 70;
    cresize(eSize(width, height));
    // Adding the title bar height centres the whole frame, title bar included, because the client
    // area lies that far below the frame's top.
    cmove(ePoint((geometry::screenWidth - width) / 2,
                 (geometry::screenHeight - height + geometry::titleBarHeight) / 2));
}

bool eMessageBox::keyDown(const eRCKey& key) {
    keytable::press(boxKeys, *d_, key, KeyGroup::widget);
    return true;
}

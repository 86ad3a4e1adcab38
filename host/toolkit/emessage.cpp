#include "emessage.h"

#include <algorithm>

#include "calltrace.h"
#include "erckey.h"
#include "messageflags.h"
#include "modalloop.h"
#include "screengeometry.h"
#include "skin.h"
#include "text.h"
#include "widgetview.h"

eMessageBox::eMessageBox(const eString& message, const eString& caption, int flags,
                         int defaultButton, int timeout)
    : eWindow(0), message_(message), flags_(flags), defaultButton_(defaultButton),
      timeout_(timeout) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eMessageBox", message,
                         caption, flags, defaultButton, timeout);
    setText(caption);
    const int fontSize = skin::fontSize();
    const int width = std::clamp(
        std::max(text::roughWidth(message, fontSize), text::roughWidth(caption, fontSize)) + 60,
        240, geometry::screenWidth - 40);
    const int height = (flags & messageflags::okButton) ? 110 : 70;
    cresize(eSize(width, height));
    cmove(ePoint((geometry::screenWidth - width) / 2,
                 (geometry::screenHeight - height + geometry::titleBarHeight) / 2));
}

bool eMessageBox::keyDown(const eRCKey& key) {
    if (key.code == eKeyCode::ok)
        ModalLoop::finish(*this, ModalLoop::accepted);
    else if (key.code == eKeyCode::exit)
        ModalLoop::finish(*this, ModalLoop::cancelled);
    return true;
}

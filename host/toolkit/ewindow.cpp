#include "ewindow.h"

#include "calltrace.h"
#include "colournames.h"
#include "erckey.h"
#include "modalloop.h"
#include "widgetview.h"

eWindow::eWindow(int state) : eWidget(nullptr, 0), state_(state) {
    const CallTrace call(CallTrace::Construction{}, id_, "eWindow", state);
}

eWindow::~eWindow() {
    const CallTrace call(id_, "destroy");
}

void eWindow::cmove(const ePoint& clientPosition) {
    const CallTrace call(id_, "cmove", traced::Point{clientPosition.x, clientPosition.y});
    position_ = clientPosition;
}

void eWindow::cresize(const eSize& clientSize) {
    const CallTrace call(id_, "cresize", traced::Size{clientSize.width, clientSize.height});
    size_ = clientSize;
}

namespace {

eButton* findShortcut(const eWidget& widget, const char* colour) {
    for (eWidget* child : WidgetView::children(widget)) {
        if (auto* button = dynamic_cast<eButton*>(child);
            button && WidgetView::shortcut(*button) == colour)
            return button;
        if (eButton* nested = findShortcut(*child, colour))
            return nested;
    }
    return nullptr;
}

} // namespace

bool eWindow::keyDown(const eRCKey& key) {
    if (const char* colour = colourName(colourOf(key.code))) {
        // The button bound to the colour is pressed as ok would press it.
        if (eButton* button = findShortcut(*this, colour))
            button->keyDown(eRCKey{eKeyCode::ok, {}});
        return true;
    }
    switch (key.code) {
    case eKeyCode::up:
    case eKeyCode::down:
        if (!(focus_ && focus_->keyDown(key)))
            stepFocus(key.code == eKeyCode::down ? +1 : -1);
        return true;
    case eKeyCode::exit:
        ModalLoop::finish(*this, ModalLoop::cancelled);
        return true;
    default:
        if (focus_)
            focus_->keyDown(key);
        return true;
    }
}

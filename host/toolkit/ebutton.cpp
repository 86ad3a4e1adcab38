#include "ebutton.h"

#include "erckey.h"
#include "tracedwidget.h"

SigC::Connection eActivationSignal::connect(const SigC::Slot0<void>& slot) {
    const CallTrace call(WidgetView::id(owner_), "selected.connect");
    return SigC::Signal0<void>::connect(slot);
}

eButton::eButton(eWidget* parent, eLabel* descr, int takefocus, const char* deco)
    : eWidget(parent, takefocus), selected(*this), descr_(descr) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eButton",
                         tracedWidget(parent), tracedWidget(descr), takefocus, deco);
}

void eButton::setShortcut(const eString& key) {
    const CallTrace call(WidgetView::id(*this), "setShortcut", key);
    shortcut_ = key;
}

void eButton::setShortcutPixmap(const eString& pixmap) {
    const CallTrace call(WidgetView::id(*this), "setShortcutPixmap", pixmap);
    shortcutPixmap_ = pixmap;
}

bool eButton::keyDown(const eRCKey& key) {
    if (key.code != eKeyCode::ok)
        return false;
    const CallTrace::ClientCode slots;
    selected.emit();
    return true;
}

#include "ebutton.h"

#include "tracedwidget.h"

sigc::connection eActivationSignal::connect(const SigC::Slot0<void>& slot) {
    const CallTrace call(owner_.getId(), "selected.connect");
    return sigc::signal<void()>::connect(slot);
}

eButton::eButton(eWidget* parent, eLabel* descr, int takefocus, const char* deco)
    : eWidget(parent, takefocus), descr_(descr) {
    const CallTrace call(CallTrace::Construction{}, getId(), "eButton", tracedWidget(parent),
                         tracedWidget(descr), takefocus, deco);
}

void eButton::setShortcut(const eString& key) {
    const CallTrace call(getId(), "setShortcut", key);
    shortcut_ = key;
}

void eButton::setShortcutPixmap(const eString& pixmap) {
    const CallTrace call(getId(), "setShortcutPixmap", pixmap);
    shortcutPixmap_ = pixmap;
}

void eButton::activate() {
    const CallTrace::ClientCode slots;
    selected.emit();
}

bool eButton::keyDown(const eRCKey& key) {
    if (key.code != eKeyCode::ok)
        return false;
    activate();
    return true;
}

#pragma once

#include <elabel.h>

class eButton;

// The activation signal of a button: it fires once each time the button is activated.
class eActivationSignal : public SigC::Signal0<void> {
  public:
    explicit eActivationSignal(eButton& owner) : owner_(owner) {}
    SigC::Connection connect(const SigC::Slot0<void>& slot);

  private:
    eButton& owner_;
};

class eButton : public eWidget {
  public:
    eButton(eWidget* parent, eLabel* descr = 0, int takefocus = 1, const char* deco = "eButton");

    // Binds a colour key ("red", "green", "yellow", "blue") to this button.
    void setShortcut(const eString& key);
    // The picture drawn beside the text for that key.
    void setShortcutPixmap(const eString& pixmap);

    eActivationSignal selected;

    // ok activates the button.
    virtual bool keyDown(const eRCKey& key);

  private:
    eLabel* descr_;
    eString shortcut_;
    eString shortcutPixmap_;

    friend class WidgetView;
};

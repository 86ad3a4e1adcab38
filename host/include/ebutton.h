#pragma once

#include <elabel.h>

class eButton : public eWidget {
  public:
    eButton(eWidget* parent, eLabel* descr = 0, int takefocus = 1, const char* deco = "eButton");

    // Binds a colour key ("red", "green", "yellow", "blue") to this button.
    void setShortcut(const eString& key);
    // The picture drawn beside the text for that key.
    void setShortcutPixmap(const eString& pixmap);

    // Emitted once each time the button is activated.
    SigC::Signal0<void> selected;

    // ok activates the button.
    virtual bool keyDown(const eRCKey& key);

    class Private;

  private:
    Private* d_;
};

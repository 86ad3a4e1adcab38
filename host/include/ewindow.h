#pragma once
// A top-level window: a client area with a title bar above it.

#include <ewidget.h>

class eWindow : public eWidget {
  public:
    // state selects nothing in this toolkit.
    explicit eWindow(int state = 0);
    virtual ~eWindow();

    // Place and size the client area on the screen; move and resize place the whole window.
    void cmove(const ePoint& clientPosition);
    void cresize(const eSize& clientSize);

    // The base window's own key handling: colour shortcuts, focus steps, ok to the focused
    // child, exit closes the window with -1.
    virtual bool keyDown(const eRCKey& key);

    class Private;

  private:
    Private* d_;
};

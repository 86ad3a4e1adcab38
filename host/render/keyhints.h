#pragma once
// What each key does now, read off the screen model as the toolkit's key routing would take
// it: the keys of the widget that has the focus, and those of the window that gets the keys.

#include <string>
#include <vector>

#include "erckey.h"
#include "screenmodel.h"

namespace render {

struct KeyHint {
    std::vector<eKeyCode> keys; // each of them does the action; text stands for typing
    std::string action;
};

struct KeyHints {
    // The keys the focused widget takes, or an open list's or a message box's.
    std::vector<KeyHint> widget;
    // The keys the window takes: colour keys and exit.
    std::vector<KeyHint> window;
    // Exit ends the outermost loop, and with it the plug-in.
    bool exitQuits = false;
    // Up and down where they move the focus, and the widget they move it to.
    std::vector<KeyHint> focusSteps;
};

// The hints for the top window of screen. outermost: that window's loop is the only one that
// runs, so closing it ends the plug-in.
KeyHints keyHints(const Screen& screen, bool outermost);

} // namespace render

#pragma once
// The screen as text, the oracle of the end-to-end tests.

#include <iosfwd>
#include <string>

#include "screenmodel.h"

// Writes a text snapshot of screen: every shown window bottom to top, with its widgets, list
// entries and the focus, headed by the number of the screen and the text of the window that
// waits for a key; the same screen always gives the same bytes. It writes the entries the
// screen holds: read with render::Lists::everyEntry, every entry of every list.
void writeScreen(std::ostream& out, const render::Screen& screen, const std::string& waitingText,
                 int number);

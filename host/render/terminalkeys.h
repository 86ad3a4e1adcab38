#pragma once
// The terminal's keys as the remote control's: which terminal key stands for which, and the
// name the key line gives each. Both come from one table, so they cannot disagree.

#include <optional>

#include "erckey.h"

namespace terminal {

// The remote control's key for a key ncurses read (getch), or nothing for a key that stands
// for none.
std::optional<eRCKey> remoteKey(int key);

// The terminal key that a person presses for code, e.g. "Enter", "F2" or "↑"; with arrows
// false, in ASCII ("Up").
const char* keyName(eKeyCode code, bool arrows);

} // namespace terminal

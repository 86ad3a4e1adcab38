#pragma once
// The remote control's four colour keys, and the names buttons are bound to them by.

#include <string_view>

#include "erckey.h"

enum class KeyColour { none, red, green, yellow, blue };

// "red", "green", "yellow", "blue", or null for none.
const char* colourName(KeyColour colour);
// The colour a name stands for, or none.
KeyColour colourNamed(std::string_view name);
// The colour of a key, or none for the other keys.
KeyColour colourOf(eKeyCode code);

/*
 * Maps between colour keys, their names and their key codes by a linear search of one four-row
 * table; a lookup that finds no row yields null or none.
 */
#include "colournames.h"

namespace {

struct Named {
    KeyColour colour;
    const char* name;
    eKeyCode key;
};

// Each row ties a colour to its name and its key, so adding a row serves all three lookups.
constexpr Named colours[] = {
    {KeyColour::red, "red", eKeyCode::red},
    {KeyColour::green, "green", eKeyCode::green},
    {KeyColour::yellow, "yellow", eKeyCode::yellow},
    {KeyColour::blue, "blue", eKeyCode::blue},
};

} // namespace

const char* colourName(KeyColour colour) {
    for (const Named& named : colours)
        if (named.colour == colour)
            return named.name;
    return nullptr;
}

KeyColour colourNamed(std::string_view name) {
    for (const Named& named : colours)
        if (name == named.name)
            return named.colour;
    return KeyColour::none;
}

KeyColour colourOf(eKeyCode code) {
    for (const Named& named : colours)
        if (named.key == code)
            return named.colour;
    return KeyColour::none;
}

#include "terminalkeys.h"

#include <curses.h>

namespace terminal {

namespace {

constexpr int control(char letter) {
    return letter & 0x1f;
}

struct Binding {
    eKeyCode code;
    const char* name;
    const char* asciiName; // for a terminal whose character set has no arrows
    int keys[3];           // the terminal keys for it; unused places are 0
};

// The colour keys are the function keys in the remote's order, or Ctrl with the colour's
// initial where function keys do not come through.
constexpr Binding bindings[] = {
    {eKeyCode::up, "↑", "Up", {KEY_UP}},
    {eKeyCode::down, "↓", "Down", {KEY_DOWN}},
    {eKeyCode::left, "←", "Left", {KEY_LEFT}},
    {eKeyCode::right, "→", "Right", {KEY_RIGHT}},
    {eKeyCode::ok, "Enter", "Enter", {'\r', '\n', KEY_ENTER}},
    {eKeyCode::exit, "Esc", "Esc", {27}},
    {eKeyCode::red, "F1", "F1", {KEY_F(1), control('R')}},
    {eKeyCode::green, "F2", "F2", {KEY_F(2), control('G')}},
    {eKeyCode::yellow, "F3", "F3", {KEY_F(3), control('Y')}},
    {eKeyCode::blue, "F4", "F4", {KEY_F(4), control('B')}},
    {eKeyCode::backspace, "Backspace", "Backspace", {KEY_BACKSPACE, 127, control('H')}},
    {eKeyCode::text, "a-z 0-9", "a-z 0-9", {}},
};

} // namespace

std::optional<eRCKey> remoteKey(int key) {
    for (const Binding& binding : bindings)
        for (int bound : binding.keys)
            if (bound != 0 && bound == key)
                return eRCKey{binding.code, {}};
    // Printable characters, and the bytes of UTF-8 sequences, one at a time.
    if (key >= 0x20 && key <= 0xff)
        return eRCKey{eKeyCode::text, std::string(1, static_cast<char>(key))};
    return std::nullopt;
}

const char* keyName(eKeyCode code, bool arrows) {
    for (const Binding& binding : bindings)
        if (binding.code == code)
            return arrows ? binding.name : binding.asciiName;
    return "?";
}

} // namespace terminal

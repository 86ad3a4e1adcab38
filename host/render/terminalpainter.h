#pragma once
// The screen model drawn in ncurses cells: the 720x576 screen scaled onto the terminal's
// columns and lines, with colours where the terminal has them and attributes where it has not.

#include <optional>
#include <string>
#include <vector>

#include "screenmodel.h"

namespace terminal {

// A cell of the terminal.
struct Cell {
    int line;
    int column;
};

// Sets up the colour pairs; once, after ncurses has started.
void defineColours();

// Draws the screen on the whole of ncurses' standard screen. Returns where the caret of the
// focused input field goes, when one has the focus.
std::optional<Cell> paintScreen(const render::Screen& screen, int columns, int lines);

// Draws a message centred on the standard screen, broken between words to fit its width.
void paintNotice(const std::string& text, int columns, int lines);

// The text in lines of at most width characters, broken at spaces; a word longer than a line
// is broken where the line ends.
std::vector<std::string> wrapWords(const std::string& text, int width);

} // namespace terminal

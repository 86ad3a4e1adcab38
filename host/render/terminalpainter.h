#pragma once
// The screen model drawn in ncurses cells: the 720x576 screen scaled onto the terminal's
// columns and lines, with colours where the terminal has them and attributes where it has not;
// and below it the key lines, what the keys do now.

#include <optional>
#include <string>
#include <vector>

#include "screenmodel.h"

namespace terminal {

// The lines below the picture that say what the keys do.
constexpr int keyLines = 2;

// A cell of the terminal.
struct Cell {
    int line;
    int column;
};

// Sets up the colour pairs; once, after ncurses has started.
void defineColours();

// Draws the screen on the top lines of ncurses' standard screen, columns wide. Returns where
// the caret of the focused input field goes, when one has the focus.
std::optional<Cell> paintScreen(const render::Screen& screen, int columns, int lines);

// Draws the key lines from line top: the focused widget's keys, then the window's and how to
// quit.
void paintKeyLines(const render::KeyHints& hints, int top, int columns);

// Draws over the key lines that the plug-in has been busy for seconds, and that keys pressed
// meanwhile act when it is done.
void paintBusy(int seconds, int top, int columns);

// Draws a message centred on the standard screen, broken between words to fit its width.
void paintNotice(const std::string& text, int columns, int lines);

// The text in lines of at most width characters, broken at spaces; a word longer than a line
// is broken where the line ends.
std::vector<std::string> wrapWords(const std::string& text, int width);

} // namespace terminal

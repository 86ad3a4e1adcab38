#pragma once
// What the screen shows, as the toolkit describes it: the shown windows and their widgets,
// bottom to top, and what each key does now. Each widget fills its own part; every printer
// draws from this model alone, so the text dump, the PNG pictures and the terminal cannot
// disagree. The model holds copies, no pointer into the widgets: a screen stays as it was read
// when the widgets change or go.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "colournames.h"
#include "erckey.h"
#include "screengeometry.h"

namespace render {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

using Shortcut = KeyColour;
// A window's or message box's look: message boxes tell information and errors apart, and
// every window that is not a message box has the window tone.
enum class Tone { window, info, error };

// One entry of a list, as the screen holds it.
struct Entry {
    std::string text;
    bool keyed = false; // the entry has a key; what a key points to is its owner's own
};

// Entries of a list, copied: every entry, or the run of them around the marked one that a
// painter can show (see Lists). A widget and its element share one copy, which no one changes.
struct ListEntries {
    std::size_t size = 0;  // how many entries the list has
    std::size_t first = 0; // the index in the list of copied.front()
    std::vector<Entry> copied;
    // The current entry, or a drop-down's cursor; size when none is marked.
    std::size_t marked = 0;

    // The entry at index in the list, which must be among those copied.
    const Entry& at(std::size_t index) const { return copied[index - first]; }
};

// One widget of a shown window.
struct Widget {
    enum class Kind {
        window,
        messageBox,
        dropDown, // the open list of a combo box, a window of the toolkit's own
        plain,    // a widget of no kind below
        label,
        button,
        comboBox,
        inputField,
        listBox,
    };
    Kind kind = Kind::plain;
    int id = 0;
    int depth = 0;    // 0 for a window, 1 for its children and so on
    Rect placed;      // as given: in the parent's area, or a window's client area on the screen
    Rect rect;        // on the screen
    std::string text; // as the widget holds it; a combo box's is its current entry's
    bool decorated = false;
    bool focused = false; // its parent's focus
    int windowState = 0;
    // A button's colour key and the picture drawn for it, as names.
    std::string shortcut;
    std::string shortcutPixmap;
    int visibleChars = 0; // of an input field
    // A message box: its message and the integers it was made with; how it looks, where on
    // the screen its message goes, and its own button (an empty text when it has none), which
    // has the focus.
    std::string message;
    int boxFlags = 0;
    int defaultButton = 0;
    int timeout = 0;
    Tone tone = Tone::window;
    Rect messageArea;
    std::string buttonText;
    Rect buttonRect;
    // A list box, a combo box's list or a drop-down: its entries (null for other widgets),
    // flags and row height.
    std::shared_ptr<const ListEntries> list;
    int listFlags = 0;
    int rowHeight = 1;
};

struct KeyHint {
    std::vector<eKeyCode> keys; // each of them does the action; text stands for typing
    std::string action;
};

// What each key does now in the window that gets the keys.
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

struct Screen {
    static constexpr int width = geometry::screenWidth;
    static constexpr int height = geometry::screenHeight;
    int fontSize = 0;
    std::vector<Widget> widgets; // in tree order, windows bottom to top
    KeyHints hints;
};

// How much of each list a screen copies. The text dump writes every entry of every list; the
// painters draw only the rows that fit, so a screen for them costs the same for a list of any
// length: a row is never less than a pixel high, so no painter shows more rows of a list than
// its box is high in pixels, and those rows are copied, the marked one among them.
enum class Lists { everyEntry, rowsInView };

// The rows of a list that are drawn when capacity rows fit: from first, count of them, the
// marked row among them whenever there is one.
struct Rows {
    std::size_t first;
    std::size_t count;
};
Rows visibleRows(std::size_t entries, std::size_t marked, std::size_t capacity);

// The most rows of a list in rect that any painter shows: one a pixel of its height.
std::size_t mostRowsShown(const Rect& rect);

} // namespace render

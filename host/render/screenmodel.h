#pragma once
// What the screen shows, read once from the toolkit's widget tree: the shown windows and their
// widgets, bottom to top. Every printer draws from this model alone, so the text dump, the PNG
// pictures and the terminal cannot disagree:
// - widgets: every widget in tree order, with all that the toolkit holds of it;
// - elements: the same screen laid out in screen pixels, as the painters draw it.
// The model holds copies, no pointer into the widgets: a screen stays as it was read when the
// widgets change or go.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colournames.h"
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
// painter can show (see currentScreen). A widget and its element share one copy, which no one
// changes.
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
    bool focused = false;   // its parent's focus
    bool focusable = false; // up and down step the focus to it
    int windowState = 0;
    // A button's colour key and the picture drawn for it, as names.
    std::string shortcut;
    std::string shortcutPixmap;
    int visibleChars = 0; // of an input field
    // A message box.
    std::string message;
    int boxFlags = 0;
    int defaultButton = 0;
    int timeout = 0;
    // A list box, a combo box's list or a drop-down: its entries (null for other widgets),
    // flags and row height.
    std::shared_ptr<const ListEntries> list;
    int listFlags = 0;
    int rowHeight = 1;
};

// One thing a painter draws.
struct Element {
    enum class Kind { frame, titleBar, label, button, comboBox, inputField, listBox, message };
    Kind kind = Kind::frame;
    Rect rect;             // on the screen
    Rect clip;             // its window's area: nothing of the element is drawn outside it
    std::string text;      // in visible form (see text::visible); an input field's end
    bool focused = false;  // its parent's focus
    bool keyFocus = false; // the focus of the window that gets the keys: keys go to it
    Shortcut shortcut = Shortcut::none;
    Tone tone = Tone::window;
    // A list box's entries, as its widget holds them, and the row height.
    std::shared_ptr<const ListEntries> list;
    int rowHeight = 1;
};

struct Screen {
    static constexpr int width = geometry::screenWidth;
    static constexpr int height = geometry::screenHeight;
    int fontSize = 0;
    std::vector<Widget> widgets;   // in tree order, windows bottom to top
    std::vector<Element> elements; // in drawing order
};

// How much of each list a screen copies. The text dump writes every entry of every list; the
// painters draw only the rows that fit, so a screen for them costs the same for a list of any
// length: a row is never less than a pixel high, so no painter shows more rows of a list than
// its box is high in pixels, and those rows are copied, the marked one among them.
enum class Lists { everyEntry, rowsInView };

// The screen as the toolkit's shown windows make it now.
Screen currentScreen(Lists lists);

// The rows of a list that are drawn when capacity rows fit: from first, count of them, the
// marked row among them whenever there is one.
struct Rows {
    std::size_t first;
    std::size_t count;
};
Rows visibleRows(std::size_t entries, std::size_t marked, std::size_t capacity);
// The rows of a list element drawn when capacity rows fit, no more than the element holds.
Rows visibleRows(const Element& list, std::size_t capacity);
// How many rows of a list element fit in its height, at least one.
std::size_t rowCapacity(const Element& list);
// The visible form of a list element's entry at index, without its line end, and no longer
// than the list is wide.
std::string rowText(const Element& list, std::size_t index);

} // namespace render

#pragma once
// What the screen shows, read once from the toolkit's widget tree: the shown windows and their
// widgets, bottom to top. Every printer draws from this model alone, so the text dump, the PNG
// pictures and the terminal cannot disagree:
// - widgets: every widget in tree order, with all that the toolkit holds of it;
// - elements: the same screen laid out in screen pixels, as the painters draw it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "colournames.h"
#include "screengeometry.h"

class eListBoxEntry;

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
    // A list box, a combo box's list or a drop-down: the list's own entries, the marked one
    // (current, or a drop-down's cursor; entries->size() when none), flags and row height.
    const std::vector<eListBoxEntry*>* entries = nullptr;
    std::size_t marked = 0;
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
    // A list box's rows: the list's own entries, the marked (current) one, the row height.
    const std::vector<eListBoxEntry*>* entries = nullptr;
    std::size_t marked = 0; // entries->size() when no row is marked
    int rowHeight = 1;
};

struct Screen {
    static constexpr int width = geometry::screenWidth;
    static constexpr int height = geometry::screenHeight;
    int fontSize = 0;
    std::vector<Widget> widgets;   // in tree order, windows bottom to top
    std::vector<Element> elements; // in drawing order
};

// The screen as the toolkit's shown windows make it now.
Screen currentScreen();

// The rows of a list that are drawn when capacity rows fit: from first, count of them, the
// marked row among them whenever there is one.
struct Rows {
    std::size_t first;
    std::size_t count;
};
Rows visibleRows(std::size_t entries, std::size_t marked, std::size_t capacity);
// How many rows of a list element fit in its height, at least one.
std::size_t rowCapacity(const Element& list);
// The visible form of a list element's entry at index, without its line end, and no longer
// than the list is wide.
std::string rowText(const Element& list, std::size_t index);

} // namespace render

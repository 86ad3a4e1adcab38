#pragma once
// The screen model laid out in screen pixels, as the painters draw it: each thing a painter
// draws, in drawing order, read off the model alone.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "screenmodel.h"

namespace render {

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

// What the painters draw of screen, in drawing order.
std::vector<Element> layOut(const Screen& screen);

// The rows of a list element drawn when capacity rows fit, no more than the element holds.
Rows visibleRows(const Element& list, std::size_t capacity);
// How many rows of a list element fit in its height, at least one.
std::size_t rowCapacity(const Element& list);
// The visible form of a list element's entry at index, without its line end, and no longer
// than the list is wide.
std::string rowText(const Element& list, std::size_t index);

} // namespace render

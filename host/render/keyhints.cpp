/*
 * Works out, from the screen model alone, which keys act in the top window and what each does.
 * keyHints finds the top window with topWindow and then branches on its kind. An open drop-down or
 * a message box gets fixed hints. Any other window gets the focused child's own keys
 * (addWidgetKeys), the up and down focus steps (addFocusSteps), and the colour and exit keys
 * (addWindowKeys). listMoves feeds both the focus steps and the list-box scroll hints, so up or
 * down on a focused list is offered either as scrolling or as a focus step, never as both.
 */
#include "keyhints.h"

#include <cstddef>

#include "colournames.h"
#include "elistbox.h"
#include "text.h"

namespace render {

namespace {

using Kind = Widget::Kind;

// Names in hints are short: a long button text or entry is cut, with a mark.
constexpr std::size_t nameLimit = 24;

// Comparing the cut at nameLimit with the cut one character longer tells whether anything was
// dropped. The mark is added only then, so a name that fits exactly gets no "...".
std::string quotedName(const std::string& name) {
    std::string shown = text::visible(name, nameLimit);
    if (text::visible(name, nameLimit + 1) != shown)
        shown += "...";
    return '"' + shown + '"';
}

std::string focusName(const Widget& widget) {
    switch (widget.kind) {
    case Kind::button:
        return quotedName(widget.text);
    case Kind::inputField:
        return "the text field";
    case Kind::comboBox:
        return "the drop-down";
    case Kind::listBox:
        return "the list";
    default:
        return "the next widget";
    }
}

// The widgets of the top window: the window first, then everything inside it.
struct TopWindow {
    const Widget* window = nullptr;
    std::vector<const Widget*> inside;
};

// Windows come bottom to top in tree order, so each depth-0 widget restarts the collection and the
// last one wins. inside then holds only that window's descendants, at every depth. With no
// widgets, window stays null.
TopWindow topWindow(const Screen& screen) {
    TopWindow top;
    for (const Widget& widget : screen.widgets) {
        if (widget.depth == 0) {
            top.window = &widget;
            top.inside.clear();
        } else {
            top.inside.push_back(&widget);
        }
    }
    return top;
}

// Up and down in a list box move its current row until an end is reached; there, and in
// every other widget, they step the focus, wrapping round.
bool listMoves(const Widget& list, eKeyCode key) {
    const std::size_t count = list.list->size;
    const std::size_t marked = list.list->marked;
    // A marked value of count or more means no row is marked, and then either key moves onto a
    // row. Example: with count 3 and marked 2, down is false (3 < 3 fails) and up is true.
    const bool noRow = marked >= count;
    if (count == 0)
        return false;
    return key == eKeyCode::down ? noRow || marked + 1 < count : noRow || marked > 0;
}

// Only direct children (depth 1) that can take focus are stepped through. at stays equal to count
// when the focused widget is not among them or is null; then down leads to the first widget and up
// to the last. Example: with three widgets and the second focused, next is index 2 and previous is
// index 0; with the third focused, next wraps to 0.
void addFocusSteps(std::vector<KeyHint>& hints, const TopWindow& top, const Widget* focused) {
    std::vector<const Widget*> focusable;
    for (const Widget* widget : top.inside)
        if (widget->depth == 1 && widget->focusable)
            focusable.push_back(widget);
    if (focusable.empty())
        return;
    const std::size_t count = focusable.size();
    std::size_t at = count;
    for (std::size_t i = 0; i < count; ++i)
        if (focusable[i] == focused)
            at = i;
    const Widget* next = focusable[at == count ? 0 : (at + 1) % count];
    const Widget* previous = focusable[at == count ? count - 1 : (at + count - 1) % count];
    const bool downSteps =
        !(focused && focused->kind == Kind::listBox && listMoves(*focused, eKeyCode::down));
    const bool upSteps =
        !(focused && focused->kind == Kind::listBox && listMoves(*focused, eKeyCode::up));
    // With one or two focusable widgets, next and previous are the same, so one hint names both
    // keys. If the only focusable widget is the focused one itself, no hint is given.
    if (downSteps && upSteps && next == previous) {
        if (next != focused)
            hints.push_back({{eKeyCode::up, eKeyCode::down}, "to " + focusName(*next)});
        return;
    }
    if (downSteps && next != focused)
        hints.push_back({{eKeyCode::down}, "to " + focusName(*next)});
    if (upSteps && previous != focused)
        hints.push_back({{eKeyCode::up}, "to " + focusName(*previous)});
}

// A combo box is offered opening only with at least one entry, and stepping only with two or more.
// A list box gets scroll hints only in the directions listMoves allows, which are the ones
// addFocusSteps leaves out.
void addWidgetKeys(std::vector<KeyHint>& hints, const Widget& focused) {
    switch (focused.kind) {
    case Kind::comboBox:
        if (focused.list->size > 0)
            hints.push_back({{eKeyCode::ok}, "open the list"});
        if (focused.list->size > 1)
            hints.push_back({{eKeyCode::left, eKeyCode::right}, "previous or next entry"});
        break;
    case Kind::listBox: {
        const bool down = listMoves(focused, eKeyCode::down);
        const bool up = listMoves(focused, eKeyCode::up);
        if (down && up)
            hints.push_back({{eKeyCode::up, eKeyCode::down}, "scroll"});
        else if (down)
            hints.push_back({{eKeyCode::down}, "scroll"});
        else if (up)
            hints.push_back({{eKeyCode::up}, "scroll"});
        break;
    }
    case Kind::inputField:
        hints.push_back({{eKeyCode::text}, "type"});
        hints.push_back({{eKeyCode::backspace}, "erase"});
        break;
    case Kind::button:
        hints.push_back(
            {{eKeyCode::ok}, "press " + quotedName(focused.text) + ": it acts at once"});
        break;
    default:
        break;
    }
}

// Buttons at any depth in the window count. When two buttons share a colour, only the first in
// tree order gets the hint. Exit is always appended last.
void addWindowKeys(KeyHints& hints, const TopWindow& top, bool outermost) {
    // A colour key presses the first button in the window that has it as its shortcut.
    for (const eKeyCode key : {eKeyCode::red, eKeyCode::green, eKeyCode::yellow, eKeyCode::blue}) {
        const std::string colour = colourName(colourOf(key));
        for (const Widget* widget : top.inside)
            if (widget->kind == Kind::button && widget->shortcut == colour) {
                hints.window.push_back({{key}, quotedName(widget->text)});
                break;
            }
    }
    hints.window.push_back({{eKeyCode::exit}, outermost ? "quit" : "close"});
}

} // namespace

// With no window on the screen, the hints stay empty and exitQuits stays false.
KeyHints keyHints(const Screen& screen, bool outermost) {
    KeyHints hints;
    const TopWindow top = topWindow(screen);
    if (!top.window)
        return hints;
    hints.exitQuits = outermost;
    switch (top.window->kind) {
    case Kind::dropDown: {
        hints.widget.push_back({{eKeyCode::up, eKeyCode::down}, "move"});
        const ListEntries& list = *top.window->list;
        // marked equal to size means nothing is marked, so no choice is offered. The marked entry
        // must be among the copied ones for list.at.
        if (list.marked < list.size)
            hints.widget.push_back(
                {{eKeyCode::ok}, "choose " + quotedName(list.at(list.marked).text)});
        hints.window.push_back({{eKeyCode::exit}, "close the list, keep the entry"});
        break;
    }
    case Kind::messageBox:
        hints.widget.push_back({{eKeyCode::ok, eKeyCode::exit},
                                outermost ? "close the box and quit" : "close the box"});
        break;
    default: {
        // If several depth-1 children report focus, the last one in tree order is used.
        const Widget* focused = nullptr;
        for (const Widget* widget : top.inside)
            if (widget->depth == 1 && widget->focused)
                focused = widget;
        if (focused)
            addWidgetKeys(hints.widget, *focused);
        addFocusSteps(hints.focusSteps, top, focused);
        addWindowKeys(hints, top, outermost);
        break;
    }
    }
    return hints;
}

} // namespace render

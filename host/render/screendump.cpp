/*
 * Turns a screen model into the text snapshot: a header line, then one line per widget, indented
 * by depth, with fields that depend on its kind. Every widget that has a list is followed by one
 * line per copied entry, indented one step further.
 */
#include "screendump.h"

#include <ostream>

#include "text.h"

using render::Widget;

namespace {

// Any kind not listed here, plain included, is written as "eWidget".
const char* className(Widget::Kind kind) {
    switch (kind) {
    case Widget::Kind::window:
        return "eWindow";
    case Widget::Kind::messageBox:
        return "eMessageBox";
    case Widget::Kind::dropDown:
        return "eComboBox list";
    case Widget::Kind::label:
        return "eLabel";
    case Widget::Kind::button:
        return "eButton";
    case Widget::Kind::comboBox:
        return "eComboBox";
    case Widget::Kind::inputField:
        return "eTextInputField";
    case Widget::Kind::listBox:
        return "eListBox";
    case Widget::Kind::plain:
        break;
    }
    return "eWidget";
}

// What a key points to is the plug-in's own: the dump says only that an entry has one.
void writeEntries(std::ostream& out, const Widget& widget, const std::string& margin) {
    // The marked entry is labelled "cursor" in a drop-down and "current" in any other list,
    // matching the two meanings of ListEntries.marked.
    const char* mark = widget.kind == Widget::Kind::dropDown ? "cursor" : "current";
    const render::ListEntries& list = *widget.list;
    // Only the copied run is walked, with its list indices starting at first. A marked index
    // outside that run, or equal to size, marks no line.
    for (std::size_t i = list.first; i < list.first + list.copied.size(); ++i) {
        const render::Entry& entry = list.at(i);
        out << margin << "entry " << text::quoted(entry.text);
        if (entry.keyed)
            out << " key";
        if (i == list.marked)
            out << ' ' << mark;
        out << '\n';
    }
}

void writeWidget(std::ostream& out, const Widget& widget) {
    // Two spaces per depth level; a window's line starts at column zero.
    const std::string margin(static_cast<std::size_t>(widget.depth) * 2, ' ');
    out << margin << className(widget.kind) << ' ' << text::quoted(widget.text) << " at "
        << widget.placed.x << ',' << widget.placed.y << " size " << widget.placed.width << 'x'
        << widget.placed.height;
    if (widget.decorated)
        out << " deco";
    switch (widget.kind) {
    case Widget::Kind::window:
        // A window state of zero is left out, so ordinary windows print no state field.
        if (widget.windowState != 0)
            out << " state " << widget.windowState;
        break;
    case Widget::Kind::messageBox:
        out << " message " << text::quoted(widget.message) << " (" << widget.boxFlags << ", "
            << widget.defaultButton << ", " << widget.timeout << ')';
        break;
    case Widget::Kind::button:
        if (!widget.shortcut.empty())
            out << " shortcut " << text::quoted(widget.shortcut);
        if (!widget.shortcutPixmap.empty())
            out << " pixmap " << text::quoted(widget.shortcutPixmap);
        break;
    case Widget::Kind::comboBox:
        out << " entries " << widget.list->size;
        break;
    case Widget::Kind::inputField:
        out << " chars " << widget.visibleChars;
        break;
    case Widget::Kind::listBox:
        out << " flags " << widget.listFlags << " rows of " << widget.rowHeight;
        break;
    default:
        break;
    }
    if (widget.focused)
        out << " focus";
    out << '\n';
    if (widget.list)
        writeEntries(out, widget, margin + "  ");
}

} // namespace

void writeScreen(std::ostream& out, const render::Screen& screen, const std::string& waitingText,
                 int number) {
    // number and waitingText appear only in this header; the widgets follow in model order.
    out << "=== screen " << number << ": " << text::quoted(waitingText) << " waits for a key\n";
    for (const Widget& widget : screen.widgets)
        writeWidget(out, widget);
}

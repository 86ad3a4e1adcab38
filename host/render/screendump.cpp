#include "screendump.h"

#include <ostream>

#include "elistbox.h"
#include "text.h"

using render::Widget;

namespace {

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

// The only plug-in this host runs keeps an eString copy of the entry's text as each key.
const eString& keyText(const void* key) {
    return *static_cast<const eString*>(key);
}

void writeEntries(std::ostream& out, const Widget& widget, const std::string& margin) {
    const char* mark = widget.kind == Widget::Kind::dropDown ? "cursor" : "current";
    const auto& entries = *widget.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << margin << "entry " << text::quoted(entries[i]->getText());
        if (const void* key = entries[i]->getKey())
            out << " key " << text::quoted(keyText(key));
        if (i == widget.marked)
            out << ' ' << mark;
        out << '\n';
    }
}

void writeWidget(std::ostream& out, const Widget& widget) {
    const std::string margin(static_cast<std::size_t>(widget.depth) * 2, ' ');
    out << margin << className(widget.kind) << ' ' << text::quoted(widget.text) << " at "
        << widget.placed.x << ',' << widget.placed.y << " size " << widget.placed.width << 'x'
        << widget.placed.height;
    if (widget.decorated)
        out << " deco";
    switch (widget.kind) {
    case Widget::Kind::window:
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
        out << " entries " << widget.entries->size();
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
    if (widget.entries)
        writeEntries(out, widget, margin + "  ");
}

} // namespace

void writeScreen(std::ostream& out, const render::Screen& screen, const std::string& waitingText,
                 int number) {
    out << "=== screen " << number << ": " << text::quoted(waitingText) << " waits for a key\n";
    for (const Widget& widget : screen.widgets)
        writeWidget(out, widget);
}

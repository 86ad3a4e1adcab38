#include "screenmodel.h"

#include <algorithm>

#include "desktop.h"
#include "dropdown.h"
#include "ebutton.h"
#include "ecombobox.h"
#include "elistbox.h"
#include "emessage.h"
#include "skin.h"
#include "text.h"
#include "textinput.h"

namespace render {

namespace {

// Reading the widget tree: the one place that knows the widget classes.

Rect rectOf(ePoint at, eSize size) {
    return Rect{at.x, at.y, size.width, size.height};
}

void readList(Widget& widget, const eListBoxBase& list, std::size_t marked) {
    widget.entries = &list.getEntries();
    widget.marked = marked;
    widget.listFlags = list.getFlags();
    widget.rowHeight = list.getEntryHeight();
}

void readKind(Widget& widget, const eWidget& source) {
    if (const auto dropDown = dropDownView(source)) {
        widget.kind = Widget::Kind::dropDown;
        readList(widget, *dropDown->list, dropDown->cursor);
    } else if (const auto* box = dynamic_cast<const eMessageBox*>(&source)) {
        widget.kind = Widget::Kind::messageBox;
        widget.message = box->getMessage();
        widget.boxFlags = box->getFlags();
        widget.defaultButton = box->getDefaultButton();
        widget.timeout = box->getTimeout();
    } else if (const auto* window = dynamic_cast<const eWindow*>(&source)) {
        widget.kind = Widget::Kind::window;
        widget.windowState = window->getState();
    } else if (const auto* list = dynamic_cast<const eListBoxBase*>(&source)) {
        widget.kind = Widget::Kind::listBox;
        readList(widget, *list, list->currentIndex());
    } else if (const auto* combo = dynamic_cast<const eComboBox*>(&source)) {
        widget.kind = Widget::Kind::comboBox;
        const eListBoxEntryText* current = combo->getCurrent();
        widget.text = current ? current->getText() : eString();
        readList(widget, combo->getList(), combo->getList().currentIndex());
    } else if (const auto* input = dynamic_cast<const eTextInputField*>(&source)) {
        widget.kind = Widget::Kind::inputField;
        widget.visibleChars = input->getVisibleChars();
    } else if (const auto* button = dynamic_cast<const eButton*>(&source)) {
        widget.kind = Widget::Kind::button;
        widget.shortcut = button->getShortcut();
        widget.shortcutPixmap = button->getShortcutPixmap();
    } else if (dynamic_cast<const eLabel*>(&source)) {
        widget.kind = Widget::Kind::label;
    }
}

void readWidget(std::vector<Widget>& widgets, const eWidget& source, int depth) {
    Widget widget;
    widget.id = source.getId();
    widget.depth = depth;
    widget.placed = rectOf(source.getPosition(), source.getSize());
    widget.rect = rectOf(source.getAbsolutePosition(), source.getSize());
    widget.text = source.getText();
    widget.decorated = source.hasDeco();
    widget.focused = source.getParent() && source.getParent()->getFocus() == &source;
    widget.focusable = source.takesFocus();
    readKind(widget, source);
    widgets.push_back(std::move(widget));
    for (const eWidget* child : source.getChildren())
        readWidget(widgets, *child, depth + 1);
}

// Laying the model out for the painters: reads nothing but the model.

// No glyph is narrower than a pixel, so a widget never shows more characters than its width.
std::size_t limitFor(const Rect& rect) {
    return static_cast<std::size_t>(std::max(rect.width, 1));
}

Tone toneOf(const Widget& window) {
    if (window.kind != Widget::Kind::messageBox)
        return Tone::window;
    return window.boxFlags & eMessageBox::iconError ? Tone::error : Tone::info;
}

Element listElement(const Widget& widget, const Rect& clip) {
    Element element;
    element.kind = Element::Kind::listBox;
    element.rect = widget.rect;
    element.clip = clip;
    element.entries = widget.entries;
    element.marked = widget.marked;
    element.rowHeight = std::max(1, widget.rowHeight);
    return element;
}

void layOutWindow(std::vector<Element>& elements, const Widget& window) {
    const Rect& client = window.rect;
    if (window.kind == Widget::Kind::dropDown) {
        Element list = listElement(window, client);
        list.focused = true;
        list.keyFocus = true; // an open drop-down is always the top window
        elements.push_back(std::move(list));
        return;
    }
    Element frame;
    frame.kind = Element::Kind::frame;
    frame.rect = client;
    frame.clip = client;
    frame.tone = toneOf(window);
    elements.push_back(frame);

    Element title = frame;
    title.kind = Element::Kind::titleBar;
    title.rect =
        Rect{client.x, client.y - geometry::titleBarHeight, client.width, geometry::titleBarHeight};
    title.clip = title.rect;
    title.text = text::visible(window.text, limitFor(title.rect));
    elements.push_back(std::move(title));

    if (window.kind != Widget::Kind::messageBox)
        return;
    // A box with an OK button shows it below the message, focused, as its only choice.
    const bool hasButton = window.boxFlags & eMessageBox::btOK;
    const int buttonArea = hasButton ? 50 : 0;
    Element message = frame;
    message.kind = Element::Kind::message;
    message.rect.height = std::max(0, client.height - buttonArea);
    message.text = text::visible(window.message, limitFor(client));
    elements.push_back(std::move(message));
    if (hasButton) {
        Element ok;
        ok.kind = Element::Kind::button;
        ok.rect = Rect{client.x + client.width / 2 - 50, client.y + client.height - 40, 100, 30};
        ok.clip = client;
        ok.text = "OK";
        ok.focused = true;
        ok.keyFocus = true;
        elements.push_back(std::move(ok));
    }
}

// The element of a widget inside a window, or nothing for a widget that is not drawn.
bool layOutWidget(Element& element, const Widget& widget, const Rect& clip) {
    const Rect& rect = widget.rect;
    element.rect = rect;
    element.clip = clip;
    switch (widget.kind) {
    case Widget::Kind::listBox:
        element = listElement(widget, clip);
        return true;
    case Widget::Kind::comboBox:
        element.kind = Element::Kind::comboBox;
        element.text = text::visible(widget.text, limitFor(rect));
        return true;
    case Widget::Kind::inputField:
        // Each painter shows as much of the end as its field holds, and scrolls only a text
        // wider than that; no more than the field could ever show is made.
        element.kind = Element::Kind::inputField;
        element.text =
            text::visible(text::lastCharacters(widget.text, limitFor(rect)), limitFor(rect));
        return true;
    case Widget::Kind::button:
        element.kind = Element::Kind::button;
        element.text = text::visible(widget.text, limitFor(rect));
        element.shortcut = colourNamed(widget.shortcutPixmap);
        return true;
    case Widget::Kind::label:
        element.kind = Element::Kind::label;
        element.text = text::visible(widget.text, limitFor(rect));
        return true;
    default:
        return false;
    }
}

std::vector<Element> layOut(const std::vector<Widget>& widgets) {
    std::vector<Element> elements;
    // The window that gets the keys is the top one.
    int topWindow = 0;
    for (const Widget& widget : widgets)
        if (widget.depth == 0)
            topWindow = widget.id;
    Rect clip;
    int window = 0;
    for (const Widget& widget : widgets) {
        if (widget.depth == 0) {
            clip = widget.rect;
            window = widget.id;
            layOutWindow(elements, widget);
            continue;
        }
        Element element;
        if (!layOutWidget(element, widget, clip))
            continue;
        element.focused = widget.focused;
        element.keyFocus = widget.focused && widget.depth == 1 && window == topWindow;
        elements.push_back(std::move(element));
    }
    return elements;
}

} // namespace

Screen currentScreen() {
    Screen screen;
    screen.fontSize = skin::fontSize();
    for (const eWidget* window : Desktop::instance().shownWindows())
        readWidget(screen.widgets, *window, 0);
    screen.elements = layOut(screen.widgets);
    return screen;
}

Rows visibleRows(std::size_t entries, std::size_t marked, std::size_t capacity) {
    if (entries <= capacity)
        return {0, entries};
    // The marked row is kept in view by scrolling just far enough to make it the last one.
    const std::size_t first = marked < capacity || marked >= entries ? 0 : marked - capacity + 1;
    return {first, capacity};
}

std::size_t rowCapacity(const Element& list) {
    return static_cast<std::size_t>(std::max(1, list.rect.height / std::max(1, list.rowHeight)));
}

std::string rowText(const Element& list, std::size_t index) {
    return text::visible(text::withoutLineEnd((*list.entries)[index]->getText()),
                         limitFor(list.rect));
}

} // namespace render

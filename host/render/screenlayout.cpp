#include "screenlayout.h"

#include <algorithm>

#include "text.h"

namespace render {

namespace {

// No glyph is narrower than a pixel, so a widget never shows more characters than its width.
std::size_t limitFor(const Rect& rect) {
    return static_cast<std::size_t>(std::max(rect.width, 1));
}

Element listElement(const Widget& widget, const Rect& clip) {
    Element element;
    element.kind = Element::Kind::listBox;
    element.rect = widget.rect;
    element.clip = clip;
    element.list = widget.list;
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
    frame.tone = window.tone;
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
    Element message = frame;
    message.kind = Element::Kind::message;
    message.rect = window.messageArea;
    message.text = text::visible(window.message, limitFor(client));
    elements.push_back(std::move(message));
    if (!window.buttonText.empty()) {
        // The box's own button is its only choice, so it has the focus.
        Element button;
        button.kind = Element::Kind::button;
        button.rect = window.buttonRect;
        button.clip = client;
        button.text = text::visible(window.buttonText, limitFor(window.buttonRect));
        button.focused = true;
        button.keyFocus = true;
        elements.push_back(std::move(button));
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

} // namespace

std::vector<Element> layOut(const Screen& screen) {
    std::vector<Element> elements;
    // The window that gets the keys is the top one.
    int topWindow = 0;
    for (const Widget& widget : screen.widgets)
        if (widget.depth == 0)
            topWindow = widget.id;
    Rect clip;
    int window = 0;
    for (const Widget& widget : screen.widgets) {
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

Rows visibleRows(const Element& list, std::size_t capacity) {
    if (!list.list)
        return {0, 0};
    return visibleRows(list.list->size, list.list->marked,
                       std::min(capacity, mostRowsShown(list.rect)));
}

std::size_t rowCapacity(const Element& list) {
    return static_cast<std::size_t>(std::max(1, list.rect.height / std::max(1, list.rowHeight)));
}

std::string rowText(const Element& list, std::size_t index) {
    return text::visible(text::withoutLineEnd(list.list->at(index).text), limitFor(list.rect));
}

} // namespace render

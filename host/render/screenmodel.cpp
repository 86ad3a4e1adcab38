#include "screenmodel.h"

#include <algorithm>

#include "desktop.h"
#include "dropdown.h"
#include "messageflags.h"
#include "skin.h"
#include "text.h"
#include "widgetview.h"

namespace render {

namespace {

// No painter shows more rows of a list than its box is high in pixels.
std::size_t mostRowsShown(const Rect& rect) {
    return static_cast<std::size_t>(std::max(rect.height, 1));
}

// Reading the widget tree: the one place that knows the widget classes.

Rect rectOf(ePoint at, eSize size) {
    return Rect{at.x, at.y, size.width, size.height};
}

std::shared_ptr<const ListEntries> copyEntries(const eListBoxBase& list, std::size_t marked,
                                               Lists lists, const Rect& rect) {
    auto copy = std::make_shared<ListEntries>();
    copy->size = WidgetView::entryCount(list);
    copy->marked = std::min(marked, copy->size);
    const Rows rows = lists == Lists::everyEntry
                          ? Rows{0, copy->size}
                          : visibleRows(copy->size, copy->marked, mostRowsShown(rect));
    copy->first = rows.first;
    copy->copied.reserve(rows.count);
    for (std::size_t index = rows.first; index < rows.first + rows.count; ++index) {
        const eListBoxEntry& entry = WidgetView::entry(list, index);
        copy->copied.push_back(Entry{entry.getText(), entry.getKey() != nullptr});
    }
    return copy;
}

void readList(Widget& widget, const eListBoxBase& list, std::size_t marked, Lists lists) {
    widget.list = copyEntries(list, marked, lists, widget.rect);
    widget.listFlags = WidgetView::listFlags(list);
    widget.rowHeight = WidgetView::entryHeight(list);
}

void readKind(Widget& widget, const eWidget& source, Lists lists) {
    if (const auto dropDown = dropDownView(source)) {
        widget.kind = Widget::Kind::dropDown;
        readList(widget, *dropDown->list, dropDown->cursor, lists);
    } else if (const auto* box = dynamic_cast<const eMessageBox*>(&source)) {
        widget.kind = Widget::Kind::messageBox;
        widget.message = WidgetView::message(*box);
        widget.boxFlags = WidgetView::boxFlags(*box);
        widget.defaultButton = WidgetView::defaultButton(*box);
        widget.timeout = WidgetView::timeout(*box);
    } else if (const auto* window = dynamic_cast<const eWindow*>(&source)) {
        widget.kind = Widget::Kind::window;
        widget.windowState = WidgetView::state(*window);
    } else if (const auto* list = dynamic_cast<const eListBoxBase*>(&source)) {
        widget.kind = Widget::Kind::listBox;
        readList(widget, *list, WidgetView::currentIndex(*list), lists);
    } else if (const auto* combo = dynamic_cast<const eComboBox*>(&source)) {
        widget.kind = Widget::Kind::comboBox;
        const eListBoxEntryText* current = combo->getCurrent();
        widget.text = current ? current->getText() : eString();
        const eListBoxBase& entries = WidgetView::list(*combo);
        readList(widget, entries, WidgetView::currentIndex(entries), lists);
    } else if (const auto* input = dynamic_cast<const eTextInputField*>(&source)) {
        widget.kind = Widget::Kind::inputField;
        widget.visibleChars = WidgetView::visibleChars(*input);
    } else if (const auto* button = dynamic_cast<const eButton*>(&source)) {
        widget.kind = Widget::Kind::button;
        widget.shortcut = WidgetView::shortcut(*button);
        widget.shortcutPixmap = WidgetView::shortcutPixmap(*button);
    } else if (dynamic_cast<const eLabel*>(&source)) {
        widget.kind = Widget::Kind::label;
    }
}

void readWidget(std::vector<Widget>& widgets, const eWidget& source, int depth, Lists lists) {
    Widget widget;
    widget.id = WidgetView::id(source);
    widget.depth = depth;
    widget.placed = rectOf(WidgetView::position(source), WidgetView::size(source));
    widget.rect = rectOf(WidgetView::absolutePosition(source), WidgetView::size(source));
    widget.text = source.getText();
    widget.decorated = WidgetView::decorated(source);
    const eWidget* parent = WidgetView::parent(source);
    widget.focused = parent && WidgetView::focus(*parent) == &source;
    widget.focusable = WidgetView::takesFocus(source);
    readKind(widget, source, lists);
    widgets.push_back(std::move(widget));
    for (const eWidget* child : WidgetView::children(source))
        readWidget(widgets, *child, depth + 1, lists);
}

// Laying the model out for the painters: reads nothing but the model.

// No glyph is narrower than a pixel, so a widget never shows more characters than its width.
std::size_t limitFor(const Rect& rect) {
    return static_cast<std::size_t>(std::max(rect.width, 1));
}

Tone toneOf(const Widget& window) {
    if (window.kind != Widget::Kind::messageBox)
        return Tone::window;
    return window.boxFlags & messageflags::errorIcon ? Tone::error : Tone::info;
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
    const bool hasButton = window.boxFlags & messageflags::okButton;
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

Screen currentScreen(Lists lists) {
    Screen screen;
    screen.fontSize = skin::fontSize();
    for (const eWidget* window : Desktop::instance().shownWindows())
        readWidget(screen.widgets, *window, 0, lists);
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

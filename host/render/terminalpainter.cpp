#include "terminalpainter.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>
#include <sstream>

#include "colournames.h"
#include "screenlayout.h"
#include "terminalkeys.h"
#include "text.h"

namespace terminal {

using render::Element;
using render::Rect;

namespace {

// The colour pairs, by their colours: each role below picks one.
enum Pair : short {
    blackOnWhite = 1,
    whiteOnBlue,
    whiteOnGreen,
    whiteOnRed,
    whiteOnBlack,
    blackOnCyan,
    blackOnYellow,
};

struct Style {
    attr_t attributes;
    short pair;
};

bool colours = false;

// A colour pair, or the attributes standing in for it on a terminal without colours.
Style style(Pair pair, attr_t monochrome) {
    return colours ? Style{A_NORMAL, pair} : Style{monochrome, 0};
}

Style titleStyle(render::Tone tone) {
    switch (tone) {
    case render::Tone::info:
        return style(whiteOnGreen, A_REVERSE);
    case render::Tone::error:
        return style(whiteOnRed, A_REVERSE | A_BOLD);
    default:
        return style(whiteOnBlue, A_REVERSE);
    }
}

// A block of cells: columns left to right and lines top to bottom, both ends excluded.
struct Cells {
    int left, top, right, bottom;
};

// Scales the 720x576 screen onto the terminal's cells.
class Scale {
  public:
    Scale(int terminalColumns, int terminalLines)
        : columns(terminalColumns), lines(terminalLines) {}

    Cells cells(const Rect& rect) const {
        Cells cells{column(rect.x), line(rect.y), column(rect.x + rect.width),
                    line(rect.y + rect.height)};
        cells.right = std::max(cells.right, std::min(cells.left + 1, columns));
        cells.bottom = std::max(cells.bottom, std::min(cells.top + 1, lines));
        return cells;
    }
    // The line a one-line text of rect goes on: the one its middle falls on.
    int textLine(const Rect& rect) const {
        const Cells block = cells(rect);
        return std::clamp(line(rect.y + rect.height / 2), block.top, block.bottom - 1);
    }

  private:
    int column(int x) const { return std::clamp(x * columns / render::Screen::width, 0, columns); }
    int line(int y) const { return std::clamp(y * lines / render::Screen::height, 0, lines); }
    int columns, lines;
};

Cells intersect(const Cells& a, const Cells& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// A text as characters the terminal can show, each with its width in cells.
struct Glyph {
    wchar_t character;
    int width;
};

std::vector<Glyph> glyphs(const std::string& text) {
    std::vector<Glyph> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const text::Character character = text::characterAt(text, pos);
        pos += std::max<std::size_t>(character.length, 1);
        // A byte that is not UTF-8 shows as a question mark, as does a character that the
        // terminal's locale gives no width.
        const wchar_t wide = character.length ? static_cast<wchar_t>(character.codePoint) : L'?';
        const int width = wcwidth(wide);
        out.push_back(width > 0 ? Glyph{wide, width} : Glyph{L'?', 1});
    }
    return out;
}

// Ends a text that was cut to fit, and starts one whose start was cut; in ASCII where the
// terminal's character set has no ellipsis.
Glyph cutMark() {
    return wcwidth(L'…') == 1 ? Glyph{L'…', 1} : Glyph{L'~', 1};
}

int widthOf(const std::vector<Glyph>& text) {
    int width = 0;
    for (const Glyph& glyph : text)
        width += glyph.width;
    return width;
}

// A piece of a line in one look.
struct Span {
    std::vector<Glyph> text;
    Style look;
};

// Writes the spans one after the other from column left of line, inside the columns of area;
// what does not fit is cut, and the last cell that fits shows the cut mark.
void putSpans(int line, int left, const Cells& area, const std::vector<Span>& spans) {
    int width = 0;
    for (const Span& span : spans)
        width += widthOf(span.text);
    const Glyph mark = cutMark();
    const bool cut = left + width > area.right;
    const int end = cut ? area.right - mark.width : area.right;
    const auto putGlyph = [&](int column, const Glyph& glyph, Style look) {
        if (column < area.left || column + glyph.width > area.right)
            return;
        const wchar_t one[2] = {glyph.character, L'\0'};
        cchar_t cell;
        setcchar(&cell, one, look.attributes, look.pair, nullptr);
        mvadd_wch(line, column, &cell);
    };
    int column = left;
    for (const Span& span : spans)
        for (const Glyph& glyph : span.text) {
            if (column + glyph.width > end) {
                putGlyph(column, mark, span.look);
                return;
            }
            putGlyph(column, glyph, span.look);
            column += glyph.width;
        }
}

class Painter {
  public:
    Painter(Scale cellScale, int columns, int lines)
        : scale(cellScale), screen{0, 0, columns, lines}, clip(screen) {}

    std::optional<Cell> caret() const { return caretCell; }

    void paint(const Element& element) {
        clip = scale.cells(element.clip);
        const Cells block = scale.cells(element.rect);
        const int line = scale.textLine(element.rect);
        switch (element.kind) {
        case Element::Kind::frame:
            fill(block, frameStyle(element.tone));
            frame = block;
            break;
        case Element::Kind::titleBar:
            if (element.tone != render::Tone::window)
                paintBorder(Cells{std::min(block.left, frame.left), std::min(block.top, frame.top),
                                  std::max(block.right, frame.right),
                                  std::max(block.bottom, frame.bottom)});
            fill(block, titleStyle(element.tone));
            // A message box's icon before its caption: "!" for an error, "i" for information.
            put(line, block.left + 1, block.right,
                glyphs(element.tone == render::Tone::error  ? "! " + element.text
                       : element.tone == render::Tone::info ? "i " + element.text
                                                            : element.text),
                titleStyle(element.tone));
            break;
        case Element::Kind::label:
            put(line, block.left, block.right, glyphs(element.text), style(blackOnWhite, A_NORMAL));
            break;
        case Element::Kind::button:
            paintButton(element, block, line);
            break;
        case Element::Kind::comboBox: {
            const Style look = fieldStyle(element);
            fill(block, look);
            put(line, block.left + 1, block.right - 2, glyphs(element.text), look);
            put(line, block.right - 1, block.right, glyphs("v"), look);
            break;
        }
        case Element::Kind::inputField:
            paintInputField(element, block, line);
            break;
        case Element::Kind::listBox:
            paintListBox(element, block);
            break;
        case Element::Kind::message: {
            const std::vector<Glyph> text = glyphs(element.text);
            put(line, block.left + std::max(0, (block.right - block.left - widthOf(text)) / 2),
                block.right, text, frameStyle(element.tone));
            break;
        }
        }
    }

  private:
    // A message box is told apart from the window behind it by its shade and its border.
    static Style frameStyle(render::Tone tone) {
        return tone == render::Tone::window ? style(blackOnWhite, A_NORMAL)
                                            : style(whiteOnBlue, A_REVERSE);
    }

    static Style fieldStyle(const Element& element) {
        return element.focused ? style(blackOnYellow, A_REVERSE) : style(whiteOnBlack, A_NORMAL);
    }

    void paintButton(const Element& element, const Cells& block, int line) {
        const Style look =
            element.focused ? style(blackOnYellow, A_REVERSE) : style(blackOnCyan, A_UNDERLINE);
        fill(block, look);
        int left = block.left;
        if (element.shortcut != render::Shortcut::none) {
            // The colour mark: two cells of the key's colour, or its initial without colours.
            static constexpr struct {
                Pair pair;
                const char* initial;
            } marks[] = {{whiteOnRed, "R "},
                         {whiteOnGreen, "G "},
                         {blackOnYellow, "Y "},
                         {whiteOnBlue, "B "}};
            const auto& mark = marks[static_cast<int>(element.shortcut) - 1];
            put(line, left + 1, left + 3, glyphs(colours ? "  " : mark.initial),
                style(mark.pair, A_BOLD));
            left += 3;
        }
        const std::vector<Glyph> text = glyphs(element.text);
        put(line, left + std::max(0, (block.right - left - widthOf(text)) / 2), block.right, text,
            look);
    }

    void paintInputField(const Element& element, const Cells& block, int line) {
        const Style look = fieldStyle(element);
        fill(block, look);
        // The text and the cursor after it. A text wider than the field scrolls: its end
        // shows, after a mark that says the start is hidden.
        std::vector<Glyph> text = glyphs(element.text);
        const int room = block.right - block.left - 2;
        if (widthOf(text) > room) {
            std::size_t start = 0;
            for (int width = widthOf(text); width > room - 1 && start < text.size(); ++start)
                width -= text[start].width;
            text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start));
            text.insert(text.begin(), cutMark());
        }
        put(line, block.left + 1, block.right, text, look);
        // Only the focused field takes typed text, so only it shows where the text goes.
        const Cell end{line, block.left + 1 + widthOf(text)};
        const Cells area = intersect(block, clip);
        if (element.keyFocus && end.line >= area.top && end.line < area.bottom &&
            end.column >= area.left && end.column < area.right)
            caretCell = end;
    }

    void paintListBox(const Element& element, const Cells& block) {
        const Style look = style(whiteOnBlack, A_NORMAL);
        fill(block, look);
        // Every line of the box holds a row: the terminal's lines, not the pixel rows, limit it.
        const std::size_t lines = static_cast<std::size_t>(block.bottom - block.top);
        const render::Rows rows = render::visibleRows(element, lines);
        for (std::size_t i = 0; i < rows.count; ++i) {
            const std::size_t index = rows.first + i;
            const int line = block.top + static_cast<int>(i);
            Style row = look;
            if (index == element.list->marked)
                row = element.focused ? style(blackOnCyan, A_REVERSE) : style(blackOnWhite, A_BOLD);
            fill(Cells{block.left, line, block.right, line + 1}, row);
            put(line, block.left + 1, block.right - 1, glyphs(render::rowText(element, index)),
                row);
        }
        // The focus shows as a bar down the box's left edge, also while no row is current.
        if (element.focused)
            drawLine(Cells{block.left, block.top, block.left + 1, block.bottom}, WACS_VLINE,
                     style(blackOnYellow, A_BOLD));
    }

    // A line of box-drawing characters round the block, in the cells just outside it.
    void paintBorder(const Cells& block) {
        const Style look = style(whiteOnBlue, A_BOLD);
        const Cells saved = clip;
        clip = screen;
        const int left = block.left - 1, right = block.right, top = block.top - 1,
                  bottom = block.bottom;
        drawLine(Cells{left + 1, top, right, top + 1}, WACS_HLINE, look);
        drawLine(Cells{left + 1, bottom, right, bottom + 1}, WACS_HLINE, look);
        drawLine(Cells{left, top + 1, left + 1, bottom}, WACS_VLINE, look);
        drawLine(Cells{right, top + 1, right + 1, bottom}, WACS_VLINE, look);
        drawLine(Cells{left, top, left + 1, top + 1}, WACS_ULCORNER, look);
        drawLine(Cells{right, top, right + 1, top + 1}, WACS_URCORNER, look);
        drawLine(Cells{left, bottom, left + 1, bottom + 1}, WACS_LLCORNER, look);
        drawLine(Cells{right, bottom, right + 1, bottom + 1}, WACS_LRCORNER, look);
        clip = saved;
    }

    // Fills the block, as far as it is inside the clip, with one line-drawing character.
    void drawLine(const Cells& block, const cchar_t* character, Style look) {
        const Cells area = intersect(block, clip);
        wchar_t wide[CCHARW_MAX + 1] = {};
        attr_t attributes = A_NORMAL;
        short pair = 0;
        getcchar(character, wide, &attributes, &pair, nullptr);
        cchar_t cell;
        setcchar(&cell, wide, (attributes & ~A_COLOR) | look.attributes, look.pair, nullptr);
        for (int line = area.top; line < area.bottom; ++line)
            for (int column = area.left; column < area.right; ++column)
                mvadd_wch(line, column, &cell);
    }

    void fill(const Cells& block, Style look) {
        const Cells area = intersect(block, clip);
        cchar_t blank;
        setcchar(&blank, L" ", look.attributes, look.pair, nullptr);
        for (int line = area.top; line < area.bottom; ++line)
            if (area.right > area.left)
                mvhline_set(line, area.left, &blank, area.right - area.left);
    }

    // Writes text from left; a text that does not fit before right, or the clip, ends in a
    // mark that says it was cut.
    void put(int line, int left, int right, const std::vector<Glyph>& text, Style look) {
        const Cells area = intersect(Cells{left, line, right, line + 1}, clip);
        if (area.top < area.bottom)
            putSpans(line, left, area, {Span{text, look}});
    }

    Scale scale;
    Cells screen;
    Cells clip;
    Cells frame{};
    std::optional<Cell> caretCell;
};

// The key lines: each key's name as a key cap, in its colour for a colour key, then what it
// does.

constexpr Style plain{A_NORMAL, 0};
constexpr Style keyCapLook{A_REVERSE, 0};

Style keyCapStyle(eKeyCode key) {
    switch (colourOf(key)) {
    case KeyColour::red:
        return style(whiteOnRed, A_REVERSE | A_BOLD);
    case KeyColour::green:
        return style(whiteOnGreen, A_REVERSE | A_BOLD);
    case KeyColour::yellow:
        return style(blackOnYellow, A_REVERSE | A_BOLD);
    case KeyColour::blue:
        return style(whiteOnBlue, A_REVERSE | A_BOLD);
    default:
        return keyCapLook;
    }
}

bool isArrow(eKeyCode key) {
    return key == eKeyCode::up || key == eKeyCode::down || key == eKeyCode::left ||
           key == eKeyCode::right;
}

// The names of keys that do the same: arrows side by side ("↑↓"), others with a slash.
std::string keyNames(const std::vector<eKeyCode>& keys, bool arrows) {
    std::string names;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && !(arrows && isArrow(keys[i - 1]) && isArrow(keys[i])))
            names += '/';
        names += keyName(keys[i], arrows);
    }
    return names;
}

struct KeyCap {
    std::string keys;
    Style look;
    std::string action;
};

void addKeyCaps(std::vector<KeyCap>& caps, const std::vector<render::KeyHint>& hints) {
    const bool arrows = wcwidth(L'↑') == 1;
    for (const render::KeyHint& hint : hints)
        if (!hint.keys.empty())
            caps.push_back(
                {keyNames(hint.keys, arrows), keyCapStyle(hint.keys.front()), hint.action});
}

void putKeyCaps(int line, int columns, const std::vector<KeyCap>& caps) {
    std::vector<Span> spans;
    for (const KeyCap& cap : caps) {
        if (!spans.empty())
            spans.push_back(Span{glyphs("  "), plain});
        spans.push_back(Span{glyphs(" " + cap.keys + " "), cap.look});
        spans.push_back(Span{glyphs(" " + cap.action), plain});
    }
    move(line, 0);
    clrtoeol();
    putSpans(line, 0, Cells{0, line, columns, line + 1}, spans);
}

} // namespace

void defineColours() {
    colours = has_colors() && start_color() == OK;
    if (!colours)
        return;
    static constexpr struct {
        Pair pair;
        short foreground, background;
    } pairs[] = {
        {blackOnWhite, COLOR_BLACK, COLOR_WHITE},   {whiteOnBlue, COLOR_WHITE, COLOR_BLUE},
        {whiteOnGreen, COLOR_WHITE, COLOR_GREEN},   {whiteOnRed, COLOR_WHITE, COLOR_RED},
        {whiteOnBlack, COLOR_WHITE, COLOR_BLACK},   {blackOnCyan, COLOR_BLACK, COLOR_CYAN},
        {blackOnYellow, COLOR_BLACK, COLOR_YELLOW},
    };
    for (const auto& colour : pairs)
        init_pair(colour.pair, colour.foreground, colour.background);
}

std::optional<Cell> paintScreen(const render::Screen& screen, int columns, int lines) {
    Painter painter(Scale(columns, lines), columns, lines);
    for (const Element& element : render::layOut(screen))
        painter.paint(element);
    return painter.caret();
}

void paintKeyLines(const render::KeyHints& hints, int top, int columns) {
    std::vector<KeyCap> first;
    addKeyCaps(first, hints.widget);
    putKeyCaps(top, columns, first);
    // The window's own keys and how to quit come first, so that a narrow terminal cuts only
    // where the arrows move the focus. Ctrl-C ends the host at once, from any window.
    std::vector<KeyCap> second;
    addKeyCaps(second, hints.window);
    if (!hints.exitQuits)
        second.push_back({"Ctrl-C", keyCapLook, "quit"});
    addKeyCaps(second, hints.focusSteps);
    putKeyCaps(top + 1, columns, second);
}

void paintBusy(int seconds, int top, int columns) {
    putKeyCaps(top, columns,
               {{"Busy", style(blackOnYellow, A_REVERSE | A_BOLD),
                 seconds > 0 ? "a command runs, for " + std::to_string(seconds) + " s"
                             : "a command runs"}});
    // In the column of the text of the key caps above it, which start with a blank.
    move(top + 1, 0);
    clrtoeol();
    putSpans(top + 1, 1, Cells{0, top + 1, columns, top + 2},
             {Span{glyphs("Keys pressed now act when it ends."), plain}});
}

std::vector<std::string> wrapWords(const std::string& text, int width) {
    const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
    std::vector<std::string> out;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // A word that fits no line is cut into pieces of a line each.
        while (word.size() > room) {
            if (!line.empty()) {
                out.push_back(line);
                line.clear();
            }
            out.push_back(word.substr(0, room));
            word.erase(0, room);
        }
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= room) {
            line += ' ' + word;
        } else {
            out.push_back(line);
            line = word;
        }
    }
    if (!line.empty())
        out.push_back(line);
    return out;
}

void paintNotice(const std::string& text, int columns, int lines) {
    const std::vector<std::string> wrapped = wrapWords(text, columns);
    const int top = std::max(0, (lines - static_cast<int>(wrapped.size())) / 2);
    for (std::size_t i = 0; i < wrapped.size() && top + static_cast<int>(i) < lines; ++i) {
        const int left = std::max(0, (columns - static_cast<int>(wrapped[i].size())) / 2);
        mvaddnstr(top + static_cast<int>(i), left, wrapped[i].c_str(), columns - left);
    }
}

} // namespace terminal

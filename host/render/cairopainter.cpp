/*
 * Draws a render::Screen with Cairo. paint fills the background, then takes the elements from
 * render::layOut in their order and draws each one with a helper for its kind, clipped to the
 * element's clip rectangle. writePng paints onto an image surface the size of the screen and
 * streams it as PNG to a file descriptor. create loads two font faces through FreeType once, and
 * Fonts releases them in the order Cairo's caches require. The helpers share only the cairo
 * context they are given, and the font face and size set in paint apply to everything a helper
 * writes.
 */
#include "cairopainter.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <vector>

#include "screenlayout.h"
#include "text.h"

using render::Element;
using render::Rect;

namespace {

// These paths are fixed; create fails with an error naming the file when either one cannot be
// loaded.
constexpr const char* regularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* boldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Colour {
    double red, green, blue;
};

// Splits 0xRRGGBB into channels from 0 to 1. For example, 0xff8000 gives red 1.0, green 128/255
// (about 0.502) and blue 0.
constexpr Colour rgb(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

constexpr Colour background = rgb(0x1e2a3a);
constexpr Colour windowFill = rgb(0xdfe3e8);
constexpr Colour labelFill = rgb(0xeceff3);
constexpr Colour border = rgb(0x5a6470);
constexpr Colour ink = rgb(0x1a1a1a);
constexpr Colour paper = rgb(0xffffff);
constexpr Colour buttonFill = rgb(0xc5ccd6);
constexpr Colour focusFill = rgb(0xf2c744);
constexpr Colour titleFill = rgb(0x2d5b96);
constexpr Colour infoFill = rgb(0x2d7d46);
constexpr Colour errorFill = rgb(0xb3261e);
constexpr Colour currentFill = rgb(0x2d5b96);
constexpr Colour currentUnfocusedFill = rgb(0xb9c6d6);
constexpr Colour cursorInk = rgb(0x808890);

// Every shortcut other than red, green and yellow, including none, gets the last colour.
Colour shortcutColour(render::Shortcut shortcut) {
    switch (shortcut) {
    case render::Shortcut::red:
        return rgb(0xd32f2f);
    case render::Shortcut::green:
        return rgb(0x2e9d3a);
    case render::Shortcut::yellow:
        return rgb(0xf5c518);
    default:
        return rgb(0x1e63c8);
    }
}

// Tone::window, and any other tone, falls to the title colour.
Colour toneFill(render::Tone tone) {
    switch (tone) {
    case render::Tone::info:
        return infoFill;
    case render::Tone::error:
        return errorFill;
    default:
        return titleFill;
    }
}

void setColour(cairo_t* cr, Colour colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void fill(cairo_t* cr, const Rect& rect, Colour colour) {
    setColour(cr, colour);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
}

// A frame of the given line width just inside rect.
void outline(cairo_t* cr, const Rect& rect, Colour colour, double width) {
    // Cairo strokes on the centre of the path, so insetting the path by half the line width keeps
    // the whole line inside rect. For a width of 3, the path starts at x + 1.5 and the ink covers
    // x to x + 3.
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_rectangle(cr, rect.x + width / 2, rect.y + width / 2, rect.width - width,
                    rect.height - width);
    cairo_stroke(cr);
}

void clipTo(cairo_t* cr, const Rect& rect) {
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance is used rather than the ink width, so trailing spaces count toward the width.
    return extents.x_advance;
}

// The text as much of it fits in width: whole, or cut after a whole character and ended by a
// mark that says so.
std::string fitted(cairo_t* cr, const std::string& text, double width) {
    if (textWidth(cr, text) <= width)
        return text;
    static const std::string mark = "…";
    // ends lists the byte offset of every character boundary, starting at 0, so a cut never splits
    // a multibyte sequence. The max with 1 makes sure the loop always advances. For "aé", where é
    // takes 2 bytes, ends is {0, 1, 3}.
    std::vector<std::size_t> ends{0};
    for (std::size_t pos = 0; pos < text.size();)
        ends.push_back(pos += std::max<std::size_t>(1, text::sequenceLength(text, pos)));
    // The longest start that fits with the mark, found by halving.
    std::size_t low = 0, high = ends.size() - 1;
    // ends[low] always fits, or is 0, and every entry above high is too wide. Rounding middle up
    // lets low = middle make progress. When not even the mark alone fits, the result is just the
    // mark.
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (textWidth(cr, text.substr(0, ends[middle]) + mark) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.substr(0, ends[low]) + mark;
}

// Writes text from x on the line that centres the font's height in rect.
void writeText(cairo_t* cr, const std::string& text, double x, const Rect& rect, Colour colour) {
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    setColour(cr, colour);
    // The baseline sits halfway down the rect plus half of (ascent - descent). For y 10, height
    // 30, ascent 14 and descent 4, the baseline is 30, the glyphs span 16 to 34, and their centre,
    // 25, matches the rect's.
    cairo_move_to(cr, x, rect.y + (rect.height + font.ascent - font.descent) / 2);
    cairo_show_text(cr, text.c_str());
}

void writeCentred(cairo_t* cr, const std::string& text, const Rect& rect, Colour colour) {
    // A text wider than rect starts left of rect.x; the element's clip cuts off both ends.
    writeText(cr, text, rect.x + (rect.width - textWidth(cr, text)) / 2, rect, colour);
}

constexpr int padding = 6;

void paintButton(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    fill(cr, r, element.focused ? focusFill : buttonFill);
    outline(cr, r, border, 1);
    Rect textArea = r;
    if (element.shortcut != render::Shortcut::none) {
        // The shortcut's coloured mark, at the left, as on the remote's key.
        const double radius = std::clamp(r.height / 2.0 - 4, 2.0, 9.0);
        setColour(cr, shortcutColour(element.shortcut));
        cairo_arc(cr, r.x + padding + radius, r.y + r.height / 2.0, radius, 0, 6.283185307);
        cairo_fill(cr);
        // The text is then centred in what is left of the button to the right of the mark; the
        // radius is truncated here.
        const int markWidth = padding + static_cast<int>(2 * radius);
        textArea.x += markWidth;
        textArea.width -= markWidth;
    }
    writeCentred(cr, element.text, textArea, ink);
}

void paintFieldFrame(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    // Focus is shown by a thicker frame in the focus colour, drawn inside the field's rect.
    if (element.focused)
        outline(cr, r, focusFill, 3);
    else
        outline(cr, r, border, 1);
}

void paintComboBox(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    fill(cr, r, paper);
    paintFieldFrame(cr, element);
    // The drop-down arrow at the right.
    const double size = std::clamp(r.height / 3.0, 3.0, 10.0);
    const double right = r.x + r.width - padding - size;
    const double middle = r.y + r.height / 2.0;
    setColour(cr, border);
    cairo_move_to(cr, right - size, middle - size / 2);
    cairo_line_to(cr, right + size, middle - size / 2);
    cairo_line_to(cr, right, middle + size / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The text stops 2 pixels before the arrow's left corner, and fitted is given the space from
    // the left padding up to there.
    const int textRight = static_cast<int>(right - size) - 2;
    writeText(cr, fitted(cr, element.text, textRight - r.x - padding), r.x + padding, r, ink);
}

void paintInputField(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    fill(cr, r, paper);
    paintFieldFrame(cr, element);
    cairo_save(cr);
    // The clip keeps text and cursor 2 pixels off each side of the frame; max(0, …) keeps the clip
    // width from going negative in a field narrower than 4 pixels.
    clipTo(cr, Rect{r.x + 2, r.y, std::max(0, r.width - 4), r.height});
    // The cursor follows the text; a text wider than the field shows its end.
    const double width = textWidth(cr, element.text);
    // For r.x 0, width 100 and text 120 wide, x = min(6, 100 - 6 - 2 - 120) = -28. The text ends
    // at 92, and the cursor sits at 93 and 94.
    const double x = std::min<double>(r.x + padding, r.x + r.width - padding - 2 - width);
    writeText(cr, element.text, x, r, ink);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // The cursor is as tall as the font, but never taller than the field's height minus 6.
    const double height = std::min<double>(font.ascent + font.descent, r.height - 6);
    fill(cr,
         Rect{static_cast<int>(x + width) + 1, static_cast<int>(r.y + (r.height - height) / 2), 2,
              static_cast<int>(height)},
         element.focused ? ink : cursorInk);
    cairo_restore(cr);
}

void paintListBox(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    fill(cr, r, paper);
    // Only the rows that fit are drawn, starting at rows.first, so row i on screen shows entry
    // first + i.
    const render::Rows rows = render::visibleRows(element, render::rowCapacity(element));
    cairo_save(cr);
    clipTo(cr, r);
    for (std::size_t i = 0; i < rows.count; ++i) {
        const std::size_t index = rows.first + i;
        const Rect row{r.x, r.y + static_cast<int>(i) * element.rowHeight, r.width,
                       element.rowHeight};
        // The marked entry's row is filled strongly when the list has focus and faintly when it
        // has not; its text turns to paper colour only on the strong fill.
        const bool marked = index == element.list->marked;
        if (marked)
            fill(cr, row, element.focused ? currentFill : currentUnfocusedFill);
        writeText(cr, fitted(cr, render::rowText(element, index), row.width - 2 * padding),
                  row.x + padding, row, marked && element.focused ? paper : ink);
    }
    cairo_restore(cr);
    // The frame goes over the rows, which fill the list's height exactly.
    paintFieldFrame(cr, element);
}

// A title bar; a message box's has its icon, "!" for an error and "i" for information, before
// the caption.
void paintTitleBar(cairo_t* cr, const Element& element) {
    const Rect& r = element.rect;
    fill(cr, r, toneFill(element.tone));
    int textLeft = r.x + 10;
    if (element.tone != render::Tone::window) {
        // The icon's circle fits the bar with 5 pixels above and below, and the caption starts 8
        // pixels after it.
        const double radius = r.height / 2.0 - 5;
        const double cx = textLeft + radius, cy = r.y + r.height / 2.0;
        setColour(cr, paper);
        cairo_arc(cr, cx, cy, radius, 0, 6.283185307);
        cairo_fill(cr);
        const Rect icon{static_cast<int>(cx - radius), r.y, static_cast<int>(2 * radius), r.height};
        writeCentred(cr, element.tone == render::Tone::error ? "!" : "i", icon,
                     toneFill(element.tone));
        textLeft = icon.x + icon.width + 8;
    }
    writeText(cr, element.text, textLeft, r, paper);
}

} // namespace

// Owns the FreeType library, the two faces and the Cairo faces made from them. It is destroyed
// with the painter, or, when create fails, with whatever it has loaded by then.
struct CairoPainter::Fonts {
    FT_Library library = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
    FT_Face regularFace = nullptr;
    FT_Face boldFace = nullptr;

    ~Fonts() {
        if (regular)
            cairo_font_face_destroy(regular);
        if (bold)
            cairo_font_face_destroy(bold);
        // Cairo caches scaled fonts that refer to the faces: empty its caches before the
        // faces go.
        cairo_debug_reset_static_data();
        if (regularFace)
            FT_Done_Face(regularFace);
        if (boldFace)
            FT_Done_Face(boldFace);
        // The library goes last, because the faces were made from it.
        if (library)
            FT_Done_FreeType(library);
    }
};

std::unique_ptr<CairoPainter> CairoPainter::create(std::string& error) {
    auto fonts = std::make_unique<Fonts>();
    if (FT_Init_FreeType(&fonts->library) != 0) {
        error = "cannot start FreeType";
        return nullptr;
    }
    // An early return frees everything loaded so far through the unique_ptr.
    for (auto [file, face, cairoFace] :
         {std::tuple{regularFontFile, &fonts->regularFace, &fonts->regular},
          std::tuple{boldFontFile, &fonts->boldFace, &fonts->bold}}) {
        if (FT_New_Face(fonts->library, file, 0, face) != 0) {
            error = std::string("cannot load the font ") + file;
            return nullptr;
        }
        *cairoFace = cairo_ft_font_face_create_for_ft_face(*face, 0);
        // A Cairo face that failed is still set in Fonts, so the destructor destroys it.
        if (cairo_font_face_status(*cairoFace) != CAIRO_STATUS_SUCCESS) {
            error = std::string("cannot use the font ") + file;
            return nullptr;
        }
    }
    return std::unique_ptr<CairoPainter>(new CairoPainter(std::move(fonts)));
}

CairoPainter::CairoPainter(std::unique_ptr<Fonts> loaded) : fonts(std::move(loaded)) {}

CairoPainter::~CairoPainter() = default;

void CairoPainter::paint(cairo_t* cr, const render::Screen& screen) const {
    // The save and restore keep the font options and font settings out of the caller's context.
    cairo_save(cr);
    // Grey antialiasing without hinting: glyph shapes do not depend on the FreeType build.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    // Elements are drawn in layOut's order over this background, so a later element covers an
    // earlier one.
    fill(cr, Rect{0, 0, render::Screen::width, render::Screen::height}, background);
    for (const Element& element : render::layOut(screen)) {
        // Each element's clip is set inside its own save, so clips never add up from one element
        // to the next.
        cairo_save(cr);
        clipTo(cr, element.clip);
        const bool title = element.kind == Element::Kind::titleBar;
        cairo_set_font_face(cr, title ? fonts->bold : fonts->regular);
        // Title bars always use size 18. Everything else uses the screen's font size, raised to at
        // least 1 when the size is zero or negative.
        cairo_set_font_size(cr, title ? 18 : std::max(1, screen.fontSize));
        const Rect& r = element.rect;
        switch (element.kind) {
        case Element::Kind::frame:
            fill(cr, r, windowFill);
            outline(cr, r, border, 1);
            break;
        case Element::Kind::titleBar:
            paintTitleBar(cr, element);
            break;
        case Element::Kind::label:
            // Labels keep a faint box of their own, so where one overlaps a neighbour shows.
            fill(cr, r, labelFill);
            writeText(cr, element.text, r.x + padding, r, ink);
            break;
        case Element::Kind::button:
            paintButton(cr, element);
            break;
        case Element::Kind::comboBox:
            paintComboBox(cr, element);
            break;
        case Element::Kind::inputField:
            paintInputField(cr, element);
            break;
        case Element::Kind::listBox:
            paintListBox(cr, element);
            break;
        case Element::Kind::message:
            writeCentred(cr, element.text, r, ink);
            break;
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

namespace {

struct PngSink {
    int fd;
    int error = 0;
};

// Writes until the whole chunk is out, retrying after EINTR. Any other failure keeps errno in the
// sink so writePng can report it.
cairo_status_t writeToFd(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PngSink*>(closure);
    while (length > 0) {
        const ssize_t written = write(sink->fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            sink->error = errno;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool CairoPainter::writePng(const render::Screen& screen, int fd, std::string& error) const {
    // RGB24 has no alpha channel; the background fill covers every pixel.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, render::Screen::width,
                                                          render::Screen::height);
    cairo_t* cr = cairo_create(surface);
    paint(cr, screen);
    // A drawing error skips the PNG, and the error reports that status.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // The descriptor is only written to; closing it is left to the caller.
    PngSink sink{fd};
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, writeToFd, &sink);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        return true;
    // The errno kept by writeToFd says more than Cairo's generic write error, so it is preferred
    // when set.
    error = sink.error ? std::strerror(sink.error) : cairo_status_to_string(status);
    return false;
}

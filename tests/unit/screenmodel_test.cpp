// The screen model its printers share: which rows of a list are drawn, how texts are shown,
// what a screen copies of a long list and that it keeps it, and the text dump of a screen.

#include <gtest/gtest.h>

#include <cairo.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cairopainter.h"
#include "currentscreen.h"
#include "desktop.h"
#include "ebutton.h"
#include "ecombobox.h"
#include "elistbox.h"
#include "emessage.h"
#include "ewindow.h"
#include "onactivation.h"
#include "screendump.h"
#include "screenlayout.h"
#include "text.h"
#include "textinput.h"

using render::Element;

namespace {

// An entry that notes the index of every entry whose text is read.
class WatchedEntry : public eListBoxEntry {
  public:
    // The set is held by reference, so it must outlive the entry; the new entry is reached only
    // through the list it was built with.
    WatchedEntry(eListBoxBase* list, std::size_t index, std::set<std::size_t>& read)
        : eListBoxEntry(list), index_(index), read_(read) {}
    // Every read adds this entry's own index to the shared set. A test can then compare the set
    // with the rows it expects a screen copy to have touched.
    const eString& getText() const override {
        read_.insert(index_);
        return text_;
    }
    void* getKey() const override { return nullptr; }

  private:
    // The position given at construction, not looked up in the list.
    std::size_t index_;
    std::set<std::size_t>& read_;
    // Every entry has the same text, which is what the painter test reads back at the current row.
    eString text_ = "row";
};

// Keys from a list; each time a window waits for one, the screen and its text dump.
class DumpedKeys : public KeySource {
  public:
    // Registers itself with the desktop as both the key source and the wait observer. The
    // destructor clears both, so a later test does not read keys from an object that is gone.
    explicit DumpedKeys(std::vector<eRCKey> keys) : keys_(std::move(keys)) {
        Desktop::instance().setKeySource(this);
        Desktop::instance().setWaitObserver([this](const eWidget& waiting) {
            // Unlike the other tests, this copies every entry rather than the rows in view, so the
            // dump lists whole lists. The number passed to writeScreen is taken after the push, so
            // the first screen is 1 and the third is 3.
            kept.push_back(currentScreen(render::Lists::everyEntry));
            std::ostringstream dump;
            // The waiting widget's text becomes the name in the dump's header line, as in the
            // "screen 3" line below.
            writeScreen(dump, kept.back(), waiting.getText(), static_cast<int>(kept.size()));
            screens.push_back(dump.str());
        });
    }
    ~DumpedKeys() override {
        Desktop::instance().setKeySource(nullptr);
        Desktop::instance().setWaitObserver(nullptr);
    }
    // Hands out the keys in order, then nothing once all have been used; used_ counts the keys
    // already given.
    std::optional<eRCKey> next() override {
        if (used_ == keys_.size())
            return std::nullopt;
        return keys_[used_++];
    }

    // kept and screens grow together, so screens[i] is the dump of kept[i].
    std::vector<render::Screen> kept;
    std::vector<std::string> screens;

  private:
    std::vector<eRCKey> keys_;
    std::size_t used_ = 0;
};

// The one element of kind that the painters draw of screen.
Element only(const render::Screen& screen, Element::Kind kind) {
    // Lays the screen out the way the painters do and expects exactly one element of the kind.
    // With two or more, the test fails and the last one is kept. With none, it fails and a default
    // Element is returned so the caller can go on.
    std::optional<Element> found;
    for (const Element& element : render::layOut(screen))
        if (element.kind == kind) {
            EXPECT_FALSE(found) << "more than one element of that kind";
            found = element;
        }
    EXPECT_TRUE(found);
    return found.value_or(Element{});
}

} // namespace

// Each case is traced through visibleRows. For 40 entries with 39 marked and room for 15, the
// first row is 39 - 15 + 1 = 25 and 15 rows are drawn. A mark of 15 gives first 1, and a mark
// below 15 gives first 0. An empty list gives a count of 0.
TEST(VisibleRows, KeepTheMarkedRowInViewAndFillTheList) {
    const std::size_t none = 1000;
    // entries, marked, capacity -> first, count
    const std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, std::size_t> cases[] = {
        {0, 0, 15, 0, 0},      {3, 1, 15, 0, 3},
        {15, 14, 15, 0, 15},   {40, 14, 15, 0, 15},
        {40, 15, 15, 1, 15},   {40, 39, 15, 25, 15},
        {40, none, 15, 0, 15}, {1000000, 999999, 15, 999985, 15},
    };
    for (const auto& [entries, marked, capacity, first, count] : cases) {
        // "none" is passed as a mark one past the last entry. The 40-entry case then expects the
        // rows from the top.
        const render::Rows rows =
            render::visibleRows(entries, marked == none ? entries : marked, capacity);
        EXPECT_EQ(rows.first, first) << entries << ' ' << marked;
        EXPECT_EQ(rows.count, count) << entries << ' ' << marked;
    }
}

// Control bytes are written as their C escape or as \xNN. Valid multi-byte UTF-8 passes unchanged,
// while each byte of an invalid sequence is escaped alone. A backslash is not doubled.
TEST(VisibleText, ShowsControlCharactersAndBrokenUtf8Compactly) {
    const std::pair<std::string, std::string> cases[] = {
        {"ls -l /", "ls -l /"},
        {"a\nb\r\n\t", "a\\nb\\r\\n\\t"},
        {std::string("\0\x1b\x7f", 3), "\\x00\\x1b\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xba", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xba"},
        {"\xc3", "\\xc3"},                            // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(text::visible(text, 100), shown) << text;
    // The limit counts characters of the text, not bytes shown: four characters of "abc\ndef" give
    // five bytes, because the newline is escaped.
    EXPECT_EQ(text::visible("abc\ndef", 4), "abc\\n");
    EXPECT_EQ(text::visible(std::string(1000000, 'x'), 7), "xxxxxxx");
}

// One line end is dropped from each row. The \r before a \n stays and is escaped, and a second \n
// stays escaped. The list is sized so that all six rows are in view.
TEST(ScreenModel, ListRowsAreShownWithoutTheirLineEnd) {
    eWindow window;
    window.cresize(eSize(580, 450));
    auto* list = new eListBox<eListBoxEntryText>(&window, nullptr, 1, 26);
    list->resize(eSize(560, 390));
    const std::pair<std::string, std::string> rows[] = {
        {"ls\n", "ls"},
        {"dos\r\n", "dos\\r"},
        {"\n", ""},
        {"no line end", "no line end"},
        {"two\n\n", "two\\n"},
        {"tab\there\n", "tab\\there"},
    };
    for (const auto& [text, shown] : rows)
        new eListBoxEntryText(list, text);
    window.show();
    const render::Screen screen = currentScreen(render::Lists::rowsInView);
    const Element& shownList = only(screen, Element::Kind::listBox);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(render::rowText(shownList, i), rows[i].second) << text::quoted(rows[i].first);
    window.hide();
}

// The field holds 100,007 characters, and its visible-chars setting is 40.
TEST(ScreenModel, AnInputFieldGivesAsMuchOfItsTextsEndAsItsWidthCouldShow) {
    eWindow window;
    window.cresize(eSize(300, 320));
    auto* input = new eTextInputField(&window);
    input->resize(eSize(280, 35));
    input->setVisibleChars(40);
    eRCKey typed{eKeyCode::text, std::string(100000, 'x') + "the end"};
    input->keyDown(typed);
    window.show();
    const std::string shown =
        only(currentScreen(render::Lists::rowsInView), Element::Kind::inputField).text;
    // The field's width of 280 pixels bounds the shown text, not the 40 visible characters.
    EXPECT_EQ(shown.size(), 280u); // one character a pixel at most, whatever the field holds
    EXPECT_EQ(shown.substr(shown.size() - 7), "the end");
    window.hide();
}

// Only the first flag value, 129, gives the error tone; 1 gives one button and 0 none. In every
// case the frame is centred across the screen's width.
TEST(ScreenModel, MessageBoxesAreToldApartByTheirErrorFlag) {
    for (const auto& [flags, tone, buttons] :
         {std::tuple{129, render::Tone::error, 1}, std::tuple{1, render::Tone::info, 1},
          std::tuple{0, render::Tone::info, 0}}) {
        eMessageBox box("Command not found", "Error", flags, 1, 0);
        box.show();
        const render::Screen screen = currentScreen(render::Lists::rowsInView);
        EXPECT_EQ(only(screen, Element::Kind::titleBar).tone, tone) << flags;
        EXPECT_EQ(only(screen, Element::Kind::message).text, "Command not found");
        int shown = 0;
        for (const Element& element : render::layOut(screen))
            shown += element.kind == Element::Kind::button;
        EXPECT_EQ(shown, buttons) << flags;
        const render::Rect frame = only(screen, Element::Kind::frame).rect;
        // Equal margins on both sides, so the frame is centred.
        EXPECT_EQ(frame.x * 2 + frame.width, render::Screen::width);
        box.hide();
    }
}

// Positions are given relative to the window's client area and come back in screen coordinates.
// The label's bottom is 150 + 10 + 40 = 200, and the field's top is 150 + 40 = 190. The label
// (client y 10 to 50) overlaps the field (40 to 85), and neither is moved.
TEST(ScreenModel, WidgetsKeepTheGeometryTheyWereGivenEvenWhereTheyOverlap) {
    eWindow window;
    window.cmove(ePoint(220, 150));
    window.cresize(eSize(300, 320));
    auto* label = new eLabel(&window);
    label->move(ePoint(110, 10));
    label->resize(eSize(100, 40));
    auto* input = new eTextInputField(&window);
    input->move(ePoint(10, 40));
    input->resize(eSize(280, 45));
    input->setVisibleChars(5);
    eRCKey typed{eKeyCode::text, "echo\tlong"};
    input->keyDown(typed);
    window.show();
    const render::Screen screen = currentScreen(render::Lists::rowsInView);
    const Element& shownLabel = only(screen, Element::Kind::label);
    const Element& field = only(screen, Element::Kind::inputField);
    EXPECT_EQ(shownLabel.rect.y + shownLabel.rect.height, 200);
    EXPECT_EQ(field.rect.y, 190);
    EXPECT_EQ(field.text, "echo\\tlong"); // whole: only what a painter cannot fit scrolls
    // focused means focused within its window, while keyFocus means it receives the keys.
    EXPECT_TRUE(field.focused);
    EXPECT_TRUE(field.keyFocus);
    // The title bar sits above the window's client top, not inside it.
    EXPECT_EQ(only(screen, Element::Kind::titleBar).rect.y, 150 - geometry::titleBarHeight);

    // A box above it takes the keys: the field keeps its window's focus, not the keys'.
    eMessageBox box("Command not found", "Error", 129, 1, 0);
    // The box is shown over the window without closing it, so both windows appear on the screen
    // read next.
    box.show();
    const render::Screen covered = currentScreen(render::Lists::rowsInView);
    const Element& coveredField = only(covered, Element::Kind::inputField);
    EXPECT_TRUE(coveredField.focused);
    EXPECT_FALSE(coveredField.keyFocus);
    box.hide();
    window.hide();
}

// The traced cases are as follows. With 10 entries and 9 current, all 10 are read. With a million
// and 19 current, rows 0 to 389 are read, since 19 is among them. With 999 current, 390 rows end
// at 999, so the copy starts at 999 - 390 + 1 = 610.
TEST(ScreenModel, AScreenForThePaintersCopiesOnlyTheRowsTheyCanShow) {
    std::string error;
    const auto painter = CairoPainter::create(error);
    ASSERT_TRUE(painter) << error;
    // A surface of the screen model's size, shared by every case and destroyed after the status
    // check.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, render::Screen::width,
                                                          render::Screen::height);
    cairo_t* cr = cairo_create(surface);
    // A list 390 pixels high shows at most 390 rows on any painter: of a long list, the screen
    // copies those ending at the current row, or the first 390 while it is among them.
    for (const auto& [count, current, copied] :
         {std::tuple<std::size_t, std::size_t, std::pair<std::size_t, std::size_t>>{10, 9, {0, 10}},
          {1000000, 19, {0, 390}},
          {1000000, 999, {610, 390}}}) {
        eWindow window;
        window.cresize(eSize(580, 450));
        auto* list = new eListBox<eListBoxEntryText>(&window, nullptr, 1, 26);
        list->resize(eSize(560, 390)); // 15 rows of 26
        std::set<std::size_t> read;
        for (std::size_t i = 0; i < count; ++i)
            new WatchedEntry(list, i, read);
        // One press more than the index: the first down makes entry 0 current, so current + 1
        // presses land on the index current.
        for (std::size_t step = 0; step <= current; ++step)
            list->keyDown(eRCKey{eKeyCode::down, {}});
        window.show();
        const render::Screen screen = currentScreen(render::Lists::rowsInView);
        std::set<std::size_t> expected;
        for (std::size_t i = copied.first; i < copied.first + copied.second; ++i)
            expected.insert(i);
        EXPECT_EQ(read, expected) << count << " entries, current " << current;
        // Cleared so that any read from here on could only come from the painter.
        read.clear();
        painter->paint(cr, screen);
        EXPECT_TRUE(read.empty()) << "a painter reads the screen, not the list";
        const Element& shown = only(screen, Element::Kind::listBox);
        // Rows are computed from the copy itself. For current 19 with 15 rows, first is 5 and the
        // count is 15.
        const render::Rows drawn = render::visibleRows(shown, render::rowCapacity(shown));
        EXPECT_EQ(drawn.first + drawn.count, current + 1) << "the current row is the last drawn";
        // rowText takes the index in the list, even when the copy starts at 610.
        EXPECT_EQ(render::rowText(shown, current), "row");
        window.hide();
    }
    // Checked once after all three paints; an error in any of them stays in the context's status.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(ScreenModel, AScreenStaysAsItWasReadWhenAKeyRefreshesTheList) {
    // green empties the list and fills it anew, as the command window's refresh does; the
    // screen read before it must still show the entries it was read with.
    DumpedKeys keys({{eKeyCode::green, {}}, {eKeyCode::exit, {}}});
    eWindow window;
    window.cresize(eSize(300, 200));
    auto* list = new eListBox<eListBoxEntryText>(&window);
    list->resize(eSize(280, 100));
    // Each entry gets this int's address as its key; only its presence matters here.
    int key = 0;
    const auto fill = [list, &key](const std::string& name) {
        for (int i = 0; i < 3; ++i)
            new eListBoxEntryText(list, name + ' ' + std::to_string(i), &key);
    };
    fill("old");
    auto* refresh = new eButton(&window);
    refresh->setShortcut("green");
    const OnActivation onRefresh(*refresh, [&] {
        list->clearList();
        fill("new");
    });
    window.show();
    // Returns on exit, after green has cleared and refilled the list.
    window.exec();
    window.hide();
    ASSERT_EQ(keys.kept.size(), 2u);
    // The two screens differ because the second was read after the refill.
    EXPECT_NE(keys.screens[0], keys.screens[1]);
    std::ostringstream later;
    // Writing the first copy again after clearList, with the same empty name and number 1, gives
    // the same dump. This shows the copy does not read the deleted entries.
    writeScreen(later, keys.kept[0], "", 1);
    EXPECT_EQ(later.str(), keys.screens[0]);
    EXPECT_EQ(render::rowText(only(keys.kept[0], Element::Kind::listBox), 2), "old 2");
}

// ok opens the drop-down, down moves its cursor, the first exit closes it, and the second closes
// the window. screens[2] is read while the drop-down waits after down.
TEST(ScreenDump, WritesEveryWindowWidgetAndEntryWithItsMarks) {
    DumpedKeys keys(
        {{eKeyCode::ok, {}}, {eKeyCode::down, {}}, {eKeyCode::exit, {}}, {eKeyCode::exit, {}}});
    // The constructor's argument appears in the dump as "state 3".
    eWindow window(3);
    window.cmove(ePoint(100, 100));
    window.cresize(eSize(300, 200));
    window.setText("title");
    auto* label = new eLabel(&window);
    label->move(ePoint(10, 10));
    label->resize(eSize(100, 30));
    label->loadDeco();
    label->setText("name");
    auto* combo = new eComboBox(&window, 3);
    combo->move(ePoint(10, 50));
    combo->resize(eSize(200, 30));
    // What a key points to is its owner's: the dump shows only that an entry has one.
    eString firstKey = "one", secondKey = "2";
    // A keyed entry is marked "key", the keyless one is not, and "two\n" is escaped.
    auto* first = new eListBoxEntryText(combo->getList(), "one", &firstKey);
    new eListBoxEntryText(combo->getList(), "two\n", &secondKey);
    new eListBoxEntryText(combo->getList(), "keyless");
    // In the dump, "current" stays on this entry in the combo box, while the drop-down's "cursor"
    // moves to "two".
    combo->setCurrent(first);
    auto* button = new eButton(&window);
    button->setShortcut("red");
    button->setShortcutPixmap("red");
    button->setText("Close");
    // Neither the button nor the field is moved or sized, so both show 0,0 size 0x0. The field
    // shows chars 20 without setVisibleChars.
    new eTextInputField(&window);
    window.show();
    window.exec();
    window.hide();
    ASSERT_EQ(keys.screens.size(), 4u); // the window, the drop-down twice, the window
    // The drop-down opens below the combo box: x is 100 + 10 = 110 and y is 100 + 50 + 30 = 180.
    EXPECT_EQ(keys.screens[2], R"(=== screen 3: "" waits for a key
eWindow "title" at 100,100 size 300x200 state 3
  eLabel "name" at 10,10 size 100x30 deco
  eComboBox "one" at 10,50 size 200x30 entries 3 focus
    entry "one" key current
    entry "two\n" key
    entry "keyless"
  eButton "Close" at 0,0 size 0x0 shortcut "red" pixmap "red"
  eTextInputField "" at 0,0 size 0x0 chars 20
eComboBox list "" at 110,180 size 200x78
  entry "one" key
  entry "two\n" key cursor
  entry "keyless"
)");
}

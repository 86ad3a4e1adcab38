// The toolkit mechanics the plug-in relies on: modal loops, key routing, lists, the call
// trace, and stepping through text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "calltrace.h"
#include "currentscreen.h"
#include "desktop.h"
#include "ebutton.h"
#include "ecombobox.h"
#include "emessage.h"
#include "ewindow.h"
#include "keysources.h"
#include "listboxstate.h"
#include "onactivation.h"
#include "text.h"
#include "textinput.h"
#include "widgetstate.h"

namespace {

// A key script that the toolkit reads its keys from while the object lives.
class QueuedKeys : public ScriptedKeys {
  public:
    explicit QueuedKeys(std::vector<eRCKey> script) : ScriptedKeys(std::move(script)) {
        Desktop::instance().setKeySource(this);
    }
    ~QueuedKeys() override { Desktop::instance().setKeySource(nullptr); }
};

eRCKey press(eKeyCode code) {
    return {code, {}};
}
eRCKey typed(std::string text) {
    return {eKeyCode::text, std::move(text)};
}

// While not 0, an allocation of at least this many bytes fails, as on a box whose memory is
// used up: the toolkit's copy of a text that long then throws.
std::size_t failAllocationsFrom = 0;

class CountingEntry : public eListBoxEntryText {
  public:
    CountingEntry(eListBoxBase* list, const char* text, int& deleted)
        : eListBoxEntryText(list, text), deleted_(deleted) {}
    ~CountingEntry() override { ++deleted_; }

  private:
    int& deleted_;
};

} // namespace

// The test program's allocator, so that one allocation can be made to fail.
void* operator new(std::size_t size) {
    if (failAllocationsFrom != 0 && size >= failAllocationsFrom)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// GCC takes the free of what this operator new returned for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

TEST(ModalLoop, NestedLoopsEachEndWithTheirOwnCode) {
    QueuedKeys keys(
        {press(eKeyCode::red), press(eKeyCode::exit), press(eKeyCode::down), press(eKeyCode::ok)});
    eWindow outer;
    auto* open = new eButton(&outer);
    open->setShortcut("red");
    auto* done = new eButton(&outer);
    const OnActivation onDone(*done, [&] { outer.close(5); });
    std::vector<std::string> events;
    int innerCode = 0;
    const OnActivation onOpen(*open, [&] {
        events.push_back("inner opens");
        eWindow inner;
        inner.show();
        innerCode = inner.exec();
        inner.hide();
        events.push_back("inner closed");
    });
    outer.show();
    const int outerCode = outer.exec();
    outer.hide();
    EXPECT_EQ(innerCode, -1); // exit went to the inner window only
    EXPECT_EQ(outerCode, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"inner opens", "inner closed"}));
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST(ModalLoop, AWindowInItsLoopCannotStartASecondOne) {
    QueuedKeys keys({press(eKeyCode::green), press(eKeyCode::exit)});
    eWindow window;
    auto* button = new eButton(&window);
    button->setShortcut("green");
    int again = 0;
    const OnActivation onButton(*button, [&] { again = window.exec(); });
    window.show();
    EXPECT_EQ(window.exec(), -1);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(keys.remaining(), 0u); // the refused loop took no key; exit ended the first
}

TEST(ModalLoop, CloseFromAHandlerTakesEffectWhenTheHandlerReturns) {
    QueuedKeys keys({press(eKeyCode::green), press(eKeyCode::green)});
    eWindow window;
    auto* button = new eButton(&window);
    button->setShortcut("green");
    bool ranPastClose = false;
    const OnActivation onButton(*button, [&] {
        window.close(0);
        ranPastClose = true;
    });
    window.show();
    EXPECT_EQ(window.exec(), 0);
    EXPECT_TRUE(ranPastClose);
    EXPECT_EQ(keys.remaining(), 1u); // the loop took no key after the close
}

TEST(KeyRouting, EachPressActivatesOnceAndOnlyTheMatchingButton) {
    struct Case {
        const char* name;
        std::vector<eRCKey> keys;
        int greenCount;
        int focusedCount;
    };
    const std::vector<Case> cases = {
        {"three green presses",
         {press(eKeyCode::green), press(eKeyCode::green), press(eKeyCode::green)},
         3,
         0},
        {"ok activates the focused button", {press(eKeyCode::ok)}, 0, 1},
        {"a colour without a button does nothing", {press(eKeyCode::red)}, 0, 0},
        {"down then ok reaches the green button",
         {press(eKeyCode::down), press(eKeyCode::ok)},
         1,
         0},
        {"focus wraps round",
         {press(eKeyCode::down), press(eKeyCode::down), press(eKeyCode::ok)},
         0,
         1},
        {"up wraps backwards", {press(eKeyCode::up), press(eKeyCode::ok)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<eRCKey> script = c.keys;
        script.push_back(press(eKeyCode::exit));
        QueuedKeys keys(script);
        eWindow window;
        new eLabel(&window); // labels never take the focus
        auto* first = new eButton(&window);
        auto* green = new eButton(&window);
        green->setShortcut("green");
        int greenCount = 0, focusedCount = 0;
        const OnActivation onGreen(*green, [&] { ++greenCount; });
        const OnActivation onFirst(*first, [&] { ++focusedCount; });
        window.show();
        EXPECT_EQ(window.exec(), -1);
        EXPECT_EQ(greenCount, c.greenCount);
        EXPECT_EQ(focusedCount, c.focusedCount);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST(KeyRouting, MessageBoxClosesOnOkAndOnExit) {
    for (eKeyCode closer : {eKeyCode::ok, eKeyCode::exit}) {
        QueuedKeys keys({press(eKeyCode::green), press(eKeyCode::down), press(closer)});
        eMessageBox box("text", "Info", 1, 1, 0);
        box.show();
        EXPECT_EQ(box.exec(), closer == eKeyCode::ok ? 0 : -1);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

namespace {

// One line of key hints: "keys: action" for each, ", " between them, " | " between the
// widget's keys, the window's and the focus steps.
std::string hintLine(const render::KeyHints& hints) {
    const auto keyName = [](eKeyCode code) {
        switch (code) {
        case eKeyCode::up:
            return "up";
        case eKeyCode::down:
            return "down";
        case eKeyCode::ok:
            return "ok";
        case eKeyCode::exit:
            return "exit";
        case eKeyCode::green:
            return "green";
        default:
            return "?";
        }
    };
    std::string line;
    for (const std::vector<render::KeyHint>* group :
         {&hints.widget, &hints.window, &hints.focusSteps}) {
        if (group != &hints.widget)
            line += " | ";
        for (const render::KeyHint& hint : *group) {
            if (&hint != &group->front())
                line += ", ";
            for (eKeyCode key : hint.keys)
                line += std::string(keyName(key)) + (key == hint.keys.back() ? ": " : " ");
            line += hint.action;
        }
    }
    return line;
}

} // namespace

TEST(KeyHints, SayWhatEachKeyDoesAsItDoesIt) {
    // Down moves the list's current entry to its end, then the focus on to the button; up and
    // down where the list does not take them step the focus.
    QueuedKeys keys({press(eKeyCode::down), press(eKeyCode::down), press(eKeyCode::down),
                     press(eKeyCode::exit)});
    eWindow window;
    auto* list = new eListBox<eListBoxEntryText>(&window);
    new eListBoxEntryText(list, "a");
    new eListBoxEntryText(list, "b");
    auto* button = new eButton(&window);
    button->setText("OK");
    button->setShortcut("green");
    std::vector<std::string> seen;
    Desktop::instance().setWaitObserver([&](const eWidget&) {
        seen.push_back(hintLine(currentScreen(render::Lists::rowsInView).hints));
    });
    window.show();
    window.exec();
    window.hide();
    Desktop::instance().setWaitObserver(nullptr);
    const std::string windowKeys = " | green: \"OK\", exit: quit | ";
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "up down: scroll" + windowKeys, // no entry is current yet
                        "down: scroll" + windowKeys + "up: to \"OK\"",
                        "up: scroll" + windowKeys + "down: to \"OK\"",
                        "ok: press \"OK\": it acts at once" + windowKeys + "up down: to the list",
                    }));
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST(InputField, TypingEditsOneLine) {
    QueuedKeys keys({typed("ab\ncd"), press(eKeyCode::backspace), typed("\xc3\xa9"),
                     press(eKeyCode::backspace), typed(std::string("9\0", 2)),
                     press(eKeyCode::exit)});
    eWindow window;
    auto* field = new eTextInputField(&window);
    field->setVisibleChars(2); // a display width, not a cap on the text
    window.show();
    window.exec();
    EXPECT_EQ(field->getText(), "abc9");
    field->setText("");
    EXPECT_TRUE(field->getText().empty());
}

TEST(ComboBox, DropDownPicksAnEntryAndExitCancels) {
    struct Case {
        const char* name;
        std::vector<eRCKey> keys;
        const char* current;
    };
    const std::vector<Case> cases = {
        {"ok down ok picks the second",
         {press(eKeyCode::ok), press(eKeyCode::down), press(eKeyCode::ok)},
         "two"},
        {"exit cancels the drop-down",
         {press(eKeyCode::ok), press(eKeyCode::down), press(eKeyCode::exit)},
         "one"},
        {"right steps forward", {press(eKeyCode::right), press(eKeyCode::right)}, "three"},
        {"left stops at the first", {press(eKeyCode::left)}, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<eRCKey> script = c.keys;
        script.push_back(press(eKeyCode::exit));
        QueuedKeys keys(script);
        eWindow window;
        auto* combo = new eComboBox(&window);
        auto* first = new eListBoxEntryText(combo->getList(), "one");
        new eListBoxEntryText(combo->getList(), "two");
        new eListBoxEntryText(combo->getList(), "three");
        combo->setCurrent(first);
        window.show();
        EXPECT_EQ(window.exec(), -1); // the window's exit comes only after the drop-down's
        ASSERT_NE(combo->getCurrent(), nullptr);
        EXPECT_EQ(combo->getCurrent()->getText(), c.current);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST(Lists, ClearListDeletesEveryEntryAndLeavesNoCurrent) {
    eWindow window;
    auto* combo = new eComboBox(&window);
    EXPECT_EQ(combo->getCurrent(), nullptr);
    int deleted = 0;
    auto* first = new CountingEntry(combo->getList(), "a", deleted);
    new CountingEntry(combo->getList(), "b", deleted);
    EXPECT_EQ(combo->getCurrent(), nullptr); // appending does not select
    combo->setCurrent(first);
    EXPECT_EQ(combo->getCurrent(), first);
    combo->getList()->clearList();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(combo->getCurrent(), nullptr);
    new CountingEntry(combo->getList(), "c", deleted);
    EXPECT_EQ(ListBoxState::of(*combo->getList()).entries().size(), 1u);
}

TEST(Lists, AnEntryWhoseTextCannotBeCopiedIsNotKept) {
    eWindow window;
    auto* list = new eListBox<eListBoxEntryText>(&window);
    new eListBoxEntryText(list, "kept");
    const eString longText(std::string(100000, 'x'));
    failAllocationsFrom = longText.size();
    EXPECT_THROW(static_cast<void>(new eListBoxEntryText(list, longText)), std::bad_alloc);
    failAllocationsFrom = 0;
    const std::vector<eListBoxEntry*>& entries = ListBoxState::of(*list).entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getText(), "kept");
} // the window deletes its list, which deletes its one entry, once

TEST(Lists, WindowDeletesItsChildrenAndTheirEntries) {
    int deleted = 0;
    {
        eWindow window;
        auto* list = new eListBox<eListBoxEntryText>(&window);
        new CountingEntry(list, "a", deleted);
        new CountingEntry(list, "b", deleted);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(CallTrace, WritesTheCallsThatCrossTheToolkitsBoundaryOnly) {
    std::ostringstream trace;
    CallTrace::setOutput(&trace);
    int first = 0;
    {
        // ok opens the drop-down, down and ok pick "two": the toolkit's own window and its
        // calls stay out of the trace. green presses the button: its slot's call is in it.
        QueuedKeys keys({press(eKeyCode::ok), press(eKeyCode::down), press(eKeyCode::ok),
                         press(eKeyCode::green), press(eKeyCode::exit)});
        eWindow window;
        first = WidgetState::of(window).id();
        auto* combo = new eComboBox(&window);
        new eListBoxEntryText(combo->getList(), "one");
        new eListBoxEntryText(combo->getList(), "two");
        auto* button = new eButton(&window);
        button->setShortcut("green");
        const OnActivation onButton(*button, [&] { combo->setText("x"); });
        window.show();
        window.exec();
        window.hide();
        eMessageBox box("text", "Info", 1, 1, 0); // one line, not an eWindow line before it
    }
    CallTrace::setOutput(nullptr);
    const auto ref = [&](int offset) { return '#' + std::to_string(first + offset); };
    // The combo box's own list is #2 after the window, the button #3, the drop-down #4, the
    // box #5.
    const std::vector<std::string> expected = {
        ref(0) + " eWindow(0)",
        ref(1) + " eComboBox(" + ref(0) + ", 5, null, 1, \"eComboBox\")",
        ref(1) + " eListBoxEntryText(\"one\", null)",
        ref(1) + " eListBoxEntryText(\"two\", null)",
        ref(3) + " eButton(" + ref(0) + ", null, 1, \"eButton\")",
        ref(3) + " setShortcut(\"green\")",
        ref(0) + " show()",
        ref(0) + " exec()",
        ref(1) + " setText(\"x\")",
        ref(0) + " hide()",
        ref(5) + " eMessageBox(\"text\", \"Info\", 1, 1, 0)",
        ref(5) + " destroy()",
        ref(0) + " destroy()",
    };
    std::vector<std::string> lines;
    std::istringstream written(trace.str());
    for (std::string line; std::getline(written, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST(CallTrace, AConstructionHeldBackIsWrittenWhenTheTraceEnds) {
    std::ostringstream trace;
    CallTrace::setOutput(&trace);
    auto window = std::make_unique<eWindow>();
    const std::string line = '#' + std::to_string(WidgetState::of(*window).id()) + " eWindow(0)\n";
    EXPECT_EQ(trace.str(), ""); // a derived constructor could still take its place
    CallTrace::setOutput(nullptr);
    EXPECT_EQ(trace.str(), line);
}

TEST(Text, StepsBackByWholeCharacters) {
    // text, count -> the last count characters
    const std::tuple<std::string, std::size_t, std::string> cases[] = {
        {"abc", 2, "bc"},
        {"caf\xc3\xa9", 1, "\xc3\xa9"},
        {"\xf0\x9f\x93\xba!", 2, "\xf0\x9f\x93\xba!"},
        {"a\xa9\xa9", 1, "\xa9"},    // stray continuation bytes go one at a time
        {"\xc3\xa9\xa9", 1, "\xa9"}, // a sequence with one byte too many
        {"\xe2\x82", 1, "\x82"},     // cut short
        {"ab", 5, "ab"},
        {"", 1, ""},
    };
    for (const auto& [whole, count, last] : cases)
        EXPECT_EQ(text::lastCharacters(whole, count), last) << text::quoted(whole);
}

TEST(Text, StepsForwardByWholeCharacters) {
    // text -> the length and code point of its first character; length 0 for a byte that is
    // neither ASCII nor the start of a valid UTF-8 sequence
    const std::tuple<std::string, std::size_t, char32_t> cases[] = {
        {"a", 1, U'a'},
        {std::string(1, '\0'), 1, U'\0'},
        {"\xc3\xa9", 2, U'\u00e9'},
        {"\xe2\x82\xac", 3, U'\u20ac'},
        {"\xf0\x9f\x93\xba", 4, U'\U0001f4fa'},
        {"\xf4\x8f\xbf\xbf", 4, U'\U0010ffff'},
        {"\xa9", 0, 0},             // a continuation byte alone
        {"\xc0\xaf", 0, 0},         // overlong
        {"\xed\xa0\x80", 0, 0},     // surrogate
        {"\xf4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xe2\x82", 0, 0},         // cut short
    };
    for (const auto& [text, length, codePoint] : cases) {
        const text::Character character = text::characterAt(text, 0);
        EXPECT_EQ(character.length, length) << text::quoted(text);
        EXPECT_EQ(character.codePoint, codePoint) << text::quoted(text);
    }
}

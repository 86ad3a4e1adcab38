// The plug-in's two windows in this process, with the toolkit: what they show for the files
// they read, and the command window's refresh, each on the paths of a box in miniature of the
// test's own. No host process, no dump: the widgets are read directly.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "console.h"
#include "constants.h"
#include "desktop.h"
#include "ebutton.h"
#include "ecombobox.h"
#include "elabel.h"
#include "elistbox.h"
#include "keysources.h"
#include "listboxstate.h"
#include "minibox.h"
#include "shell.h"
#include "textinput.h"
#include "widgetstate.h"

namespace {

template <class Widget> std::vector<Widget*> childrenOf(const eWidget& window) {
    std::vector<Widget*> found;
    for (eWidget* child : WidgetState::of(window).children())
        if (auto* widget = dynamic_cast<Widget*>(child))
            found.push_back(widget);
    return found;
}

std::vector<std::string> textsOf(const eListBoxBase& list) {
    std::vector<std::string> texts;
    for (const eListBoxEntry* entry : ListBoxState::of(list).entries())
        texts.emplace_back(entry->getText());
    return texts;
}

// The command list's entries as (text, the command its key holds), and the current entry's
// text, if there is one.
struct CommandList {
    std::vector<std::pair<std::string, std::string>> entries;
    std::optional<std::string> current;
};

CommandList commandListOf(const eWidget& window) {
    const std::vector<eComboBox*> combos = childrenOf<eComboBox>(window);
    EXPECT_EQ(combos.size(), 1u);
    CommandList list;
    if (combos.empty())
        return list;
    eComboBox* combo = combos[0];
    for (const eListBoxEntry* entry : ListBoxState::of(*combo->getList()).entries()) {
        // The plug-in's keys are eString copies of the commands.
        const eString* key = static_cast<const eString*>(entry->getKey());
        list.entries.emplace_back(entry->getText(), key ? *key : "(no key)");
    }
    if (const eListBoxEntryText* current = combo->getCurrent())
        list.current = current->getText();
    return list;
}

std::vector<std::string> outputOf(const console& window) {
    const std::vector<eListBoxBase*> lists = childrenOf<eListBoxBase>(window);
    EXPECT_EQ(lists.size(), 1u);
    return lists.empty() ? std::vector<std::string>{} : textsOf(*lists[0]);
}

// Presses keys in a shown window until they run out.
void press(eWidget& window, std::vector<eRCKey> keys) {
    ScriptedKeys source(std::move(keys));
    Desktop::instance().setKeySource(&source);
    window.show();
    window.exec();
    window.hide();
    Desktop::instance().setKeySource(nullptr);
    EXPECT_EQ(source.remaining(), 0u);
}

TEST(CommandWindow, HasItsWidgetsInOrder) {
    const MiniBox box;
    box.write("config/morvane.cfg", "ls\n");
    shell window(box.paths());
    EXPECT_EQ(window.getText(), "morvane");
    std::vector<std::string> labels, buttons;
    for (const eWidget* child : WidgetState::of(window).children()) {
        if (dynamic_cast<const eButton*>(child))
            buttons.emplace_back(child->getText());
        else if (dynamic_cast<const eLabel*>(child))
            labels.emplace_back(child->getText());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"available", "new"}));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Entry deleted", "new Entry save", "RUN"}));
}

// Every byte a command line can hold: all but the line feed, which ends it, and NUL.
std::string everyByteOfALine() {
    std::string text;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\n')
            text += static_cast<char>(byte);
    return text;
}

TEST(CommandWindow, ListsEachLineOfTheFileWithItsOwnCopyAsKey) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const std::string everyByte = everyByteOfALine();
    // More lines than one block of key copies holds, and more than the list shows.
    std::string manyLines, tooManyLines;
    Entries manyEntries, firstThousand;
    for (int line = 0; line < 1001; ++line) {
        const std::string command = "echo command number " + std::to_string(line);
        if (line < 200) {
            manyLines += command + "\n";
            manyEntries.emplace_back(command, command);
        }
        if (line < 1000)
            firstThousand.emplace_back(command, command);
        tooManyLines += command + "\n";
    }
    firstThousand.emplace_back(commandListCutNotice, "(no key)");
    const struct {
        const char* name;
        std::optional<std::string> content; // none: no command file
        Entries entries;
    } cases[] = {
        {"lines", "ls\npwd -P\n", {{"ls", "ls"}, {"pwd -P", "pwd -P"}}},
        {"a last line without a line feed", "ls\npwd", {{"ls", "ls"}, {"pwd", "pwd"}}},
        {"blank and carriage-return lines", "\n \r\n", {{"", ""}, {" \r", " \r"}}},
        {"every byte", everyByte + "\nls\n", {{everyByte, everyByte}, {"ls", "ls"}}},
        {"200 lines", manyLines, manyEntries},
        {"1001 lines: the first 1000, then the cut notice", tooManyLines, firstThousand},
        {"an empty file", "", {}},
        {"no file", std::nullopt, {}},
    };
    const MiniBox box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.place("config/morvane.cfg", c.content);
        shell window(box.paths());
        const CommandList list = commandListOf(window);
        EXPECT_EQ(list.entries, c.entries);
        // The first entry is current; an empty list has none.
        EXPECT_EQ(list.current, c.entries.empty() ? std::nullopt
                                                  : std::optional<std::string>(c.entries[0].first));
    }
}

TEST(CommandWindow, AnEmptySaveReadsTheFileAgain) {
    const MiniBox box;
    box.write("config/morvane.cfg", "ls\npwd\n");
    shell window(box.paths());
    box.write("config/morvane.cfg", "date\nuname -a\nid\n");
    // To the save button (after the delete button and the field), then ok with an empty
    // field, which saves nothing and refreshes the list; then exit.
    press(window, {{eKeyCode::down, {}},
                   {eKeyCode::down, {}},
                   {eKeyCode::down, {}},
                   {eKeyCode::ok, {}},
                   {eKeyCode::exit, {}}});
    const CommandList list = commandListOf(window);
    EXPECT_EQ(list.entries, (std::vector<std::pair<std::string, std::string>>{
                                {"date", "date"}, {"uname -a", "uname -a"}, {"id", "id"}}));
    EXPECT_EQ(list.current, "date");
}

// The actions copy the text they act on: a NUL in a typed text cannot be cut off as a command
// line would, so that only what stands before it runs or is saved. The same keys with the text
// before the NUL alone show that they reach the action.
TEST(CommandWindow, ATypedTextWithANulIsNeitherRunNorSaved) {
    const MiniBox box;
    const std::string marker = box.at("typed-text-ran");
    const std::string command = "touch " + quoteForShell(marker);
    const std::string withNul = command + '\0' + " and more";
    const eRCKey down{eKeyCode::down, {}}, ok{eKeyCode::ok, {}}, exit{eKeyCode::exit, {}};
    const eRCKey green{eKeyCode::green, {}}, red{eKeyCode::red, {}};
    // To the save button, then ok; the trial run's box, then exit.
    const std::vector<eRCKey> save = {down, down, down, ok, ok, exit};
    const struct {
        const char* name;
        std::string typed;
        std::vector<eRCKey> keys;
        bool runs;
        bool saves;
    } cases[] = {
        {"run, with the NUL", withNul, {green, exit}, false, false},
        {"run, without it", command, {green, red, exit}, true, false},
        {"save, with the NUL", withNul, save, false, false},
        {"save, without it", command, save, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config/morvane.cfg", "ls\n");
        unlink(marker.c_str());
        shell window(box.paths());
        const std::vector<eTextInputField*> fields = childrenOf<eTextInputField>(window);
        ASSERT_EQ(fields.size(), 1u);
        fields[0]->setText(c.typed);
        press(window, c.keys);
        EXPECT_EQ(access(marker.c_str(), F_OK) == 0, c.runs);
        EXPECT_EQ(box.read("config/morvane.cfg"), c.saves ? "ls\n" + command + "\n" : "ls\n");
    }
}

TEST(OutputWindow, ListsTheCaptureOneEntryPerLine) {
    const struct {
        const char* name;
        std::optional<std::string> capture; // none: no capture file
        std::vector<std::string> entries;
    } cases[] = {
        {"lines keep their ends", "a\n\nb", {"a\n", "\n", "b"}},
        {"a line over 1023 bytes is split",
         std::string(1030, 'x'),
         {std::string(1023, 'x'), std::string(7, 'x')}},
        {"an empty capture", "", {}},
        {"no capture file", std::nullopt, {}},
    };
    const MiniBox box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.place("tmp/shell.temp", c.capture);
        const console window(box.captureFile());
        EXPECT_EQ(outputOf(window), c.entries);
    }
}

TEST(OutputWindow, StopsAtTheLineLimitWithACutNotice) {
    // The first line takes three entries and counts as one line, as the notice says.
    const std::string longLine(2500, 'x');
    std::string capture = longLine + '\n';
    for (std::size_t line = 1; line < outputLineLimit + 5; ++line)
        capture += std::to_string(line) + '\n';
    const MiniBox box;
    box.write("tmp/shell.temp", capture);
    const console window(box.captureFile());
    const std::vector<std::string> entries = outputOf(window);
    ASSERT_EQ(entries.size(), outputLineLimit + 2 + 1);
    EXPECT_EQ(entries[2], longLine.substr(2046) + '\n');
    EXPECT_EQ(entries[outputLineLimit + 1], std::to_string(outputLineLimit - 1) + '\n');
    EXPECT_EQ(entries.back(), outputCutNotice);
}

} // namespace

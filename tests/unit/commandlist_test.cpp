// Reading the command file into the command list's commands.

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "commandlist.h"
#include "memoryfile.h"

namespace {

using Commands = std::vector<std::string>;

constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max();

// Returns the commands in order as items, and whether the reader reported a cut. Both limits
// default to unreachable.
ReadAll readAll(const std::string& content, std::size_t maxBytes = noLimit,
                std::size_t maxLines = noLimit) {
    return readAllWith<CommandListReader>(content, maxBytes, maxLines);
}

} // namespace

// A NUL ends a command's text but not its line. For example, "\0\nx\n" gives "" and then "x"
// rather than merging them. A line of any length, including one read in several blocks, is still
// exactly one command.
TEST(CommandListReader, SplitsOnlyAtLineFeeds) {
    // Longer than the reader's block, so it arrives in pieces.
    const std::string longLine(20000, 'x');
    struct Case {
        const char* name;
        std::string content;
        Commands expected;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"two lines", "ls\npwd\n", {"ls", "pwd"}},
        {"last line without a line feed keeps every character", "ls\npwd", {"ls", "pwd"}},
        {"empty lines, blanks and duplicates stay", "\n  a \n\na\na\n", {"", "  a ", "", "a", "a"}},
        {"a carriage return stays", "ls\r\npwd\n", {"ls\r", "pwd"}},
        {"1022, 1023 and 20000 characters are one command each",
         std::string(1022, 'a') + "\n" + std::string(1023, 'b') + "\n" + longLine + "\n",
         {std::string(1022, 'a'), std::string(1023, 'b'), longLine}},
        {"a text stops at its first NUL", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
        {"a NUL does not merge two lines", std::string("\0\nx\n", 4), {"", "x"}},
        {"a lone line feed", "\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadAll listed = readAll(c.content);
        EXPECT_EQ(listed.items, c.expected);
        EXPECT_FALSE(listed.cut);
    }
}

// Reading stops before the first line whose end, counting its line feed, would pass maxBytes, or
// whose number would pass maxLines. For example, with "ab\ncd\nef\n" and 8 bytes, "ef\n" ends at
// 9, so only "ab" and "cd" are taken and the result is cut. A 30001-byte first line over a 20000
// limit yields nothing, and the "ls" after it is never reached.
TEST(CommandListReader, StopsBeforeTheLineThatWouldPassALimit) {
    const std::string nuls(100000, '\0');
    // A last line without a line feed that ends the first MiB exactly, read over many blocks.
    const std::size_t mebibyte = 1u << 20;
    const std::string lastOfAMebibyte(mebibyte - 3, 'x');
    struct Case {
        const char* name;
        std::string content;
        std::size_t maxBytes, maxLines;
        Commands expected;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"every line fits exactly", "ab\ncd\n", 6, 2, {"ab", "cd"}, false},
        {"a last line without a line feed fits", "ab\ncd", 6, 2, {"ab", "cd"}, false},
        {"a last line without a line feed fills the byte limit",
         "ab\ncd",
         5,
         2,
         {"ab", "cd"},
         false},
        {"a last line without a line feed one byte past the byte limit",
         "ab\ncde",
         5,
         2,
         {"ab"},
         true},
        {"a MiB whose last line has no line feed",
         "ls\n" + lastOfAMebibyte,
         mebibyte,
         noLimit,
         {"ls", lastOfAMebibyte},
         false},
        {"a line feed past the byte limit", "ab\ncd\n", 5, 2, {"ab"}, true},
        {"the line limit", "ab\ncd\nef\n", noLimit, 2, {"ab", "cd"}, true},
        {"the byte limit falls inside a line", "ab\ncd\nef\n", 8, noLimit, {"ab", "cd"}, true},
        {"a first line longer than the byte limit",
         std::string(30000, 'x') + "\nls\n",
         20000,
         noLimit,
         {},
         true},
        {"bytes after a NUL count", nuls + "\nls\n", 50000, noLimit, {}, true},
        {"nothing more to read is no cut", "ab\n", 3, 1, {"ab"}, false},
        {"an empty line after the limit is a cut", "ab\n\n", noLimit, 1, {"ab"}, true},
    };
    // Each case names itself in any failure, then compares both the commands and the cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadAll listed = readAll(c.content, c.maxBytes, c.maxLines);
        EXPECT_EQ(listed.items, c.expected);
        EXPECT_EQ(listed.cut, c.cut);
    }
}

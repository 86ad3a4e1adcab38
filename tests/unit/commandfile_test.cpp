// Reading the command file into commands.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "commandfile.h"
#include "memoryfile.h"

namespace {

using Commands = std::vector<std::string>;

// Gathers one reading's commands in the order the reader gave them, and whether the reader
// reported a cut once reading had stopped.
struct Listed {
    Commands commands;
    bool cut;
};

// The largest size_t, which no test content can reach, so a limit left at this value never stops
// reading.
constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max();

// Copies the text into a local buffer that lives until fclose, so the stream never outlives what
// it reads. Calls next() until it returns false, then asks wasCut(), which is only meaningful once
// reading has stopped.
Listed readAll(const std::string& content, std::size_t maxBytes = noLimit,
               std::size_t maxLines = noLimit) {
    Listed listed{{}, false};
    std::string buffer = content;
    std::FILE* file = openMemory(buffer);
    // When the stream cannot be opened, the failure is recorded and an empty, uncut result is
    // returned, so the caller's checks still run and fail against their expected values.
    if (!file) {
        ADD_FAILURE() << "cannot open the test content";
        return listed;
    }
    CommandListReader reader(file, maxBytes, maxLines);
    std::string command;
    while (reader.next(command))
        listed.commands.push_back(command);
    listed.cut = reader.wasCut();
    std::fclose(file);
    return listed;
}

// Runs reading on content held in memory, as a file.
template <class Reading> auto withFile(std::string content, Reading reading) {
    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros return void and cannot
    // be used in a function that returns a value.
    std::FILE* file = openMemory(content);
    EXPECT_NE(file, nullptr);
    // The result is kept before fclose, so the stream is closed only after reading has finished.
    const auto result = reading(file);
    std::fclose(file);
    return result;
}

} // namespace

// Only a line feed ends a command. For example, "ls\r\npwd\n" gives "ls\r" and "pwd". With no
// limits, no case may report a cut.
TEST(CommandListReader, SplitsOnlyAtLineFeeds) {
    // Longer than the reader's block, so it arrives in pieces.
    const std::string longLine(20000, 'x');
    struct Case {
        const char* name;
        std::string content;
        Commands expected;
    };
    // In "ab\0cd\nef\n" the first command stops at the NUL, so "cd" is dropped. The line feed
    // after "cd" still ends that line, so the next command is "ef".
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
        const Listed listed = readAll(c.content);
        EXPECT_EQ(listed.commands, c.expected);
        EXPECT_FALSE(listed.cut);
    }
}

// A line is taken only if its end, counting its line feed, stays within maxBytes and the line
// count stays within maxLines. For example, with "ab\ncd\n" and 5 bytes, "ab\n" ends at 3 and
// "cd\n" at 6, so only "ab" is taken and the result is cut. An unterminated "cd" ends at 5, so it
// fits. "cde" ends at 6, so it does not.
TEST(CommandListReader, StopsBeforeTheLineThatWouldPassALimit) {
    // A line of 100000 NULs reads as an empty text, but all of its bytes count against the 50000
    // limit, so nothing is listed.
    const std::string nuls(100000, '\0');
    // A last line without a line feed that ends the first MiB exactly, read over many blocks.
    const std::size_t mebibyte = 1u << 20;
    // The three bytes of "ls\n" plus mebibyte - 3 x's end exactly at the limit, so both lines fit
    // and there is no cut.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Listed listed = readAll(c.content, c.maxBytes, c.maxLines);
        EXPECT_EQ(listed.commands, c.expected);
        EXPECT_EQ(listed.cut, c.cut);
    }
}

// Only a final line feed makes the last line terminated. A final carriage return or NUL does not,
// and an empty file does not count as unterminated.
TEST(CommandFile, LastLineUnterminated) {
    struct Case {
        const char* name;
        std::string content;
        bool unterminated;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"ends in a line feed", "ls\n", false},
        {"ends without one", "ls\npwd", true},
        {"ends in a carriage return", "ls\r", true},
        {"ends in a NUL", std::string("ls\0", 3), true},
    };
    // In the working directory (the build tree), not the machine's /tmp.
    char directory[] = "morvane-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/commands";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening with "wb" truncates the file, so each case sees only its own content.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.content.data(), 1, c.content.size(), file);
        std::fclose(file);
        EXPECT_EQ(lastLineUnterminated(path.c_str()), c.unterminated);
    }
    std::remove(path.c_str());
    // The same call on a removed file must answer false.
    EXPECT_FALSE(lastLineUnterminated(path.c_str())); // a missing file
    // rmdir succeeds only on an empty directory, which is why the file is removed first.
    rmdir(directory);
}

// The preview gives the length left after every line equal to removed is dropped, how many lines
// were dropped, and whether a NUL was seen. For example, "ls\npwd\nls\n" leaves "pwd\n": length 4,
// 2 removed. Here a line holding a NUL is compared whole: "ls\0x" is not "ls", so it stays as 5
// bytes. Reading only 6 bytes of "pwd\nlsx\n" sees "pwd\nls", whose unterminated "ls" goes.
TEST(CommandFile, PreviewOfTheFilter) {
    const std::string longLine(20000, 'x');
    struct Case {
        const char* name;
        std::string content, removed;
        std::uint64_t length, linesRemoved;
        bool holdsNul;
        std::uint64_t read = std::numeric_limits<std::uint64_t>::max(); // what was there
    };
    const std::vector<Case> cases = {
        {"empty file", "", "ls", 0, 0, false},
        {"every copy goes", "ls\npwd\nls\n", "ls", 4, 2, false},
        {"only whole lines go", "ls\nls -l\n ls\nl\n", "ls", 12, 1, false},
        {"a last line without a line feed gets one", "ls\npwd", "ls", 4, 1, false},
        {"an unterminated last line that goes", "pwd\nls", "ls", 4, 1, false},
        {"an empty text removes empty lines", "\nls\n\n", "", 3, 2, false},
        {"a line in pieces", longLine + "\n" + longLine + "y\n", longLine, 20002, 1, false},
        {"a NUL anywhere", std::string("ls\0x\nls\n", 8), "ls", 5, 1, true},
        // Another writer goes on appending: only what was there when it was asked counts.
        {"what came after", "pwd\nls\nls\n", "ls", 4, 1, false, 7},
        {"a line that came after in part", "pwd\nlsx\n", "ls", 4, 1, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilterPreview preview = withFile(c.content, [&](std::FILE* file) {
            // read defaults to the largest value, so min yields the whole content. A smaller read
            // limits the bytes the preview considers.
            return previewFilter(file, std::min<std::uint64_t>(c.read, c.content.size()),
                                 c.removed);
        });
        EXPECT_EQ(preview.length, c.length);
        EXPECT_EQ(preview.linesRemoved, c.linesRemoved);
        EXPECT_EQ(preview.holdsNul, c.holdsNul);
    }
}

// The line must be exactly "new" with its line feed, must start at a line start at or after from,
// and must end by end. For example, in "ls\nxnew\n" from 4, offset 4 lies inside the line "xnew"
// that began at 3, so there is no match. With end 6, "ls\nnew" lacks the line feed, so the answer
// is false.
TEST(CommandFile, ALineIsFoundOnlyWhereItBeginsAtOrAfterAnOffset) {
    struct Case {
        const char* name;
        std::string content;
        off_t from;
        bool holds;
        off_t to = -1; // where the file ended when asked; -1: its end
    };
    const std::vector<Case> cases = {
        {"right at the offset", "ls\nnew\n", 3, true},
        {"after another writer's lines", "ls\nother\nmore\nnew\n", 3, true},
        {"before the offset only", "new\nls\n", 4, false},
        {"the end of a line that began before", "ls\nxnew\n", 4, false},
        {"unterminated: it is no whole line", "ls\nnew", 3, false},
        {"only a start of it", "ls\nne\n", 3, false},
        {"longer than it", "ls\nnews\n", 3, false},
        {"at the start of the file", "new\n", 0, true},
        {"an offset past the end", "ls\n", 10, false},
        {"written after it was asked", "ls\nother\nnew\n", 3, false, 9},
        {"only in part when it was asked", "ls\nnew\n", 3, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withFile(c.content,
                           [&](std::FILE* file) {
                               // A negative to stands for the whole content as the end.
                               const off_t end =
                                   c.to < 0 ? static_cast<off_t>(c.content.size()) : c.to;
                               return holdsLineFrom(file, c.from, end, "new");
                           }),
                  c.holds);
    }
}

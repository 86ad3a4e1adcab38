// Breaking the terminal's notices into lines between words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminalpainter.h"

namespace {

// Checks that wrapWords breaks text at blanks into lines no wider than the width, collapses runs
// of blanks, cuts only words longer than a line, gives no lines for empty text and, at width 0,
// still puts one character on each line.
TEST(WrapWords, BreaksBetweenWordsAndCutsOnlyWordsLongerThanALine) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string text;
        // At 0, the last case expects one character per line.
        int width;
        Lines lines;
    } cases[] = {
        {"fits", "a b c", 10, {"a b c"}},
        {"exactly fits", "ab cd", 5, {"ab cd"}},
        {"between words", "The terminal is too small", 10, {"The", "terminal", "is too", "small"}},
        {"a word longer than a line", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"runs of blanks are one break", "a   b", 10, {"a b"}},
        {"nothing", "", 10, {}},
        {"no room still makes progress", "ab", 0, {"a", "b"}},
    };
    for (const auto& c : cases) {
        // Names the failing case in each assertion's message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminal::wrapWords(c.text, c.width), c.lines);
    }
}

} // namespace

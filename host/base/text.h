#pragma once
// Text as this host shows it: escaping, stepping through UTF-8, and a rough width. Every other
// part of the host takes these from here.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The text in double quotes, with quotes, backslashes, control characters and bytes outside
// printable ASCII written as escapes (\n, \r, \t, \", \\, \xNN), so that dumps are plain ASCII.
std::string quoted(std::string_view text);

// Text as a painter shows it: valid UTF-8 as it is; line ends, tabs, other control characters
// and bytes that are not UTF-8 as \n, \r, \t and \xNN. At most limit characters are made, so
// a long text costs no more than what fits.
std::string visible(std::string_view text, std::size_t limit);

// A line as a list shows it: without the line feed that ends it. A carriage return before it
// belongs to the line and stays.
std::string_view withoutLineEnd(std::string_view line);

// The length of the UTF-8 sequence at text[pos], or 0 when it is not a valid one (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t pos);

// A character of text: an ASCII byte or a valid UTF-8 sequence, with its code point.
struct Character {
    std::size_t length; // in bytes; 0 for a byte that is neither
    char32_t codePoint;
};
Character characterAt(std::string_view text, std::size_t pos);

// Where the character that ends at end starts: a whole UTF-8 sequence, or a single byte that
// is not part of one. end must be greater than 0.
std::size_t characterStart(std::string_view text, std::size_t end);

// The last count characters of text.
std::string_view lastCharacters(std::string_view text, std::size_t count);

// A rough width in pixels: the skin's font draws about half its size per byte.
int roughWidth(std::string_view text, int fontSize);

} // namespace text

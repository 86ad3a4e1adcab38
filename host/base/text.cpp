/*
 * Escapes and steps through text byte by byte. quoted and visible share appendEscape, so control
 * bytes read alike in dumps and on screen. sequenceLength validates one UTF-8 sequence, and
 * characterAt, characterStart and lastCharacters build on it to decode text or walk it backwards.
 */
#include "text.h"

#include <cstdio>

namespace text {

namespace {

// Appends the escape of a byte that is shown as an escape in every form of text.
void appendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default: {
        // Room for \xNN and the terminator; a byte never needs more than two hex digits.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        out += escape;
    }
    }
}

bool printableAscii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7f;
}

} // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (printableAscii(byte)) {
            out += c;
        } else {
            appendEscape(out, byte);
        }
    }
    out += '"';
    return out;
}

std::string visible(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t shown = 0;
    // shown counts characters, not bytes: a three-byte sequence moves pos by three and shown by
    // one.
    for (std::size_t pos = 0; pos < text.size() && shown < limit; ++shown) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (printableAscii(byte)) {
            out += text[pos++];
        } else if (const std::size_t length = byte >= 0x80 ? sequenceLength(text, pos) : 0) {
            out.append(text, pos, length);
            pos += length;
        } else {
            appendEscape(out, byte);
            ++pos;
        }
    }
    return out;
}

std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

std::size_t sequenceLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    // The second byte's range, narrowed after E0, ED, F0 and F4 to refuse overlong forms,
    // surrogates and code points past U+10FFFF: ED A0 80 fails since A0 is above 9F.
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (pos + length > text.size() || byte(pos + 1) < low || byte(pos + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(pos + i) & 0xc0) != 0x80)
            return 0;
    return length;
}

Character characterAt(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return {1, lead};
    const std::size_t length = sequenceLength(text, pos);
    if (length == 0)
        return {0, 0};
    // The lead byte's bits below its length marker, then six bits from each continuation byte.
    auto codePoint = static_cast<char32_t>(lead & (0x7f >> length));
    for (std::size_t i = 1; i < length; ++i)
        codePoint = codePoint << 6 | (static_cast<unsigned char>(text[pos + i]) & 0x3fu);
    return {length, codePoint};
}

std::size_t characterStart(std::string_view text, std::size_t end) {
    // Tries two, three, then four bytes back and takes the first valid sequence that ends exactly
    // at end; length <= end keeps end - length from wrapping.
    for (std::size_t length = 2; length <= 4 && length <= end; ++length)
        if (sequenceLength(text, end - length) == length)
            return end - length;
    return end - 1;
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    for (std::size_t seen = 0; start > 0 && seen < count; ++seen)
        start = characterStart(text, start);
    return text.substr(start);
}

int roughWidth(std::string_view text, int fontSize) {
    // E.g. 10 bytes at size 25 give 125; multiplying first keeps the half pixel per byte.
    return static_cast<int>(text.size()) * fontSize / 2;
}

} // namespace text

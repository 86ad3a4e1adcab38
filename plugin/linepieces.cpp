/*
 * Hands out a file's lines in pieces read in 8192-byte blocks, and compares pieces against a text
 * as they come, keeping only the running length and whether it still matches.
 */
#include "linepieces.h"

#include <cstring>

bool LinePieces::next(const char*& data, std::size_t& size, LineEnd& end) {
    if (taken == filled) {
        // With a limit, a read never asks for more than the bytes left, so anything appended after
        // the length was taken is not read.
        const std::size_t wanted = limited && bytesLeft < sizeof block
                                       ? static_cast<std::size_t>(bytesLeft)
                                       : sizeof block;
        filled = wanted > 0 ? std::fread(block, 1, wanted, file) : 0;
        bytesLeft -= filled;
        taken = 0;
        // At the end, a line still open gets an empty closing piece; clearing midLine makes the
        // next call return false.
        if (filled == 0) {
            if (!midLine)
                return false;
            midLine = false;
            data = block;
            size = 0;
            end = endOfFile;
            return true;
        }
    }
    data = block + taken;
    const std::size_t available = filled - taken;
    const void* feed = std::memchr(data, '\n', available);
    size = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : available;
    end = feed ? lineFeed : notYet;
    midLine = !feed;
    // The line feed is used up but not handed out.
    taken += feed ? size + 1 : size;
    return true;
}

void LineComparison::take(const char* data, std::size_t size) {
    // While the line is the same so far, its length is within the text's.
    same = same && size <= wanted.size() - static_cast<std::size_t>(length) &&
           wanted.compare(static_cast<std::size_t>(length), size, data, size) == 0;
    length += size;
}

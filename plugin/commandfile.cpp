/*
 * Reads the command file in fixed blocks through LinePieces, which cuts each line into pieces
 * ending at a line feed, a block's end or the file's end. CommandListReader joins a line's pieces
 * into a command and holds it to byte and line budgets. previewFilter and holdsLineFrom instead
 * feed the pieces to a LineComparison, which matches a line against a text without ever holding
 * the whole line. lastLineUnterminated reads only the file's last byte.
 */
#include "commandfile.h"

#include <cstring>

#include "regularfile.h"

namespace {

// Compares one line, piece by piece, with a text.
class LineComparison {
  public:
    explicit LineComparison(const std::string& text) : wanted(text), length(0), same(true) {}

    // A line's pieces come in order. Once a piece differs or would run past the text, same stays
    // false, and the short circuit keeps the unsigned subtraction from going below zero.
    void take(const char* data, std::size_t size) {
        // While the line is the same so far, its length is within the text's.
        same = same && size <= wanted.size() - static_cast<std::size_t>(length) &&
               wanted.compare(static_cast<std::size_t>(length), size, data, size) == 0;
        length += size;
    }
    // A line that is a prefix of the text is the same so far but not equal: for the text "ab", the
    // line "a" gives same true and length 1, so false.
    bool equal() const { return same && length == wanted.size(); }
    uint64_t lineLength() const { return length; }
    void nextLine() {
        length = 0;
        same = true;
    }

  private:
    const std::string& wanted;
    uint64_t length;
    bool same;
};

} // namespace

bool LinePieces::next(const char*& data, std::size_t& size, LineEnd& end) {
    if (taken == filled) {
        // With a limit, a read never asks for bytes past it, so bytes written after the limit are
        // not seen.
        const std::size_t wanted = limited && bytesLeft < sizeof block
                                       ? static_cast<std::size_t>(bytesLeft)
                                       : sizeof block;
        filled = wanted > 0 ? std::fread(block, 1, wanted, file) : 0;
        bytesLeft -= filled;
        taken = 0;
        // Nothing more was read. A line whose pieces came without a line feed still needs an end,
        // so one empty endOfFile piece goes out, and the call after it returns false.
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
    // For a block holding "ab\ncd" at the file's end, the calls give "ab" with lineFeed, then "cd"
    // with notYet, then the empty endOfFile piece, then false.
    const void* feed = std::memchr(data, '\n', available);
    size = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : available;
    end = feed ? lineFeed : notYet;
    midLine = !feed;
    taken += feed ? size + 1 : size;
    return true;
}

bool CommandListReader::next(std::string& command) {
    if (cut)
        return false;
    command.clear();
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end = LinePieces::notYet;
    while (end == LinePieces::notYet) {
        // Reaching the file's end between lines returns false here without setting cut, so wasCut
        // stays false.
        if (!pieces.next(data, size, end))
            return false;
        // A line past a limit is not read into memory at all. Its line feed counts once it
        // comes: a last line without one takes only its own bytes.
        const std::size_t taking = end == LinePieces::lineFeed ? size + 1 : size;
        // The budget is checked piece by piece, so a line too long for it stops as soon as its
        // pieces pass it.
        if (linesLeft == 0 || taking > bytesLeft) {
            cut = true;
            return false;
        }
        command.append(data, size);
        bytesLeft -= taking;
    }
    --linesLeft;
    // Keeps the text before the first NUL. The budgets above have already counted the whole line.
    command.resize(strnlen(command.c_str(), command.size()));
    return true;
}

bool lastLineUnterminated(const char* path) {
    std::FILE* file = openRegularFile(path);
    if (!file)
        return false;
    // An empty file cannot seek one byte back from its end, so it gives false.
    const bool unterminated = fseeko(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    std::fclose(file);
    return unterminated;
}

FilterPreview previewFilter(std::FILE* file, uint64_t length, const std::string& removed) {
    FilterPreview preview = {0, 0, false};
    LinePieces pieces(file, length);
    LineComparison line(removed);
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end;
    while (pieces.next(data, size, end)) {
        line.take(data, size);
        // memchr's pointer counts as true when a NUL is found.
        preview.holdsNul = preview.holdsNul || std::memchr(data, '\0', size);
        if (end == LinePieces::notYet)
            continue;
        if (line.equal())
            ++preview.linesRemoved;
        else
            preview.length += line.lineLength() + 1;
        line.nextLine();
    }
    return preview;
}

bool holdsLineFrom(std::FILE* file, off_t from, off_t to, const std::string& wanted) {
    if (to <= from)
        return false;
    // A line begins at from only when the byte before it ends a line.
    bool atLineStart = from == 0;
    // With from 0 the range starts a line. Otherwise the byte before it is read, and a failed seek
    // or read means no match.
    if (from > 0) {
        if (fseeko(file, from - 1, SEEK_SET) != 0)
            return false;
        const int before = std::fgetc(file);
        if (before == EOF)
            return false;
        atLineStart = before == '\n';
    }
    LinePieces pieces(file, static_cast<uint64_t>(to - from));
    LineComparison line(wanted);
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end;
    while (pieces.next(data, size, end)) {
        line.take(data, size);
        if (end == LinePieces::notYet)
            continue;
        // What an append writes ends in a line feed.
        if (atLineStart && line.equal() && end == LinePieces::lineFeed)
            return true;
        // Any line that ended, matched or not, leaves the next one at a line start.
        atLineStart = true;
        line.nextLine();
    }
    return false;
}

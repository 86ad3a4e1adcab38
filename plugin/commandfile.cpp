#include "commandfile.h"

#include <cstring>

#include "regularfile.h"

namespace {

// Compares one line, piece by piece, with a text.
class LineComparison {
  public:
    explicit LineComparison(std::string_view text) : wanted(text) {}

    void take(std::string_view piece) {
        // While the line is the same so far, its length is within the text's.
        same = same && piece.size() <= wanted.size() - static_cast<std::size_t>(length) &&
               wanted.compare(static_cast<std::size_t>(length), piece.size(), piece) == 0;
        length += piece.size();
    }
    bool equal() const { return same && length == wanted.size(); }
    std::uint64_t lineLength() const { return length; }
    void nextLine() {
        length = 0;
        same = true;
    }

  private:
    std::string_view wanted;
    std::uint64_t length = 0;
    bool same = true;
};

} // namespace

bool LinePieces::next(std::string_view& piece, LineEnd& end) {
    if (taken == filled) {
        filled = std::fread(block, 1, sizeof block, file);
        taken = 0;
        if (filled == 0) {
            if (!midLine)
                return false;
            midLine = false;
            piece = std::string_view();
            end = LineEnd::endOfFile;
            return true;
        }
    }
    const char* start = block + taken;
    const std::size_t available = filled - taken;
    const void* feed = std::memchr(start, '\n', available);
    const std::size_t length =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : available;
    end = feed ? LineEnd::lineFeed : LineEnd::notYet;
    midLine = !feed;
    taken += feed ? length + 1 : length;
    piece = std::string_view(start, length);
    return true;
}

bool CommandListReader::next(std::string_view& command) {
    if (cut)
        return false;
    line.clear();
    std::string_view piece;
    LinePieces::LineEnd end = LinePieces::LineEnd::notYet;
    while (end == LinePieces::LineEnd::notYet) {
        if (!pieces.next(piece, end))
            return false;
        // A line past a limit is not read into memory at all.
        if (linesLeft == 0 || piece.size() + 1 > bytesLeft) {
            cut = true;
            return false;
        }
        line.append(piece);
        bytesLeft -= piece.size();
    }
    bytesLeft -= 1; // the line feed
    --linesLeft;
    command = std::string_view(line.data(), strnlen(line.data(), line.size()));
    return true;
}

bool lastLineUnterminated(const char* path) {
    std::FILE* file = openRegularFile(path);
    if (!file)
        return false;
    const bool unterminated = fseeko(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    std::fclose(file);
    return unterminated;
}

FilterPreview previewFilter(std::FILE* file, std::string_view removed) {
    FilterPreview preview;
    LinePieces pieces(file);
    LineComparison line(removed);
    std::string_view piece;
    LinePieces::LineEnd end;
    while (pieces.next(piece, end)) {
        line.take(piece);
        preview.holdsNul =
            preview.holdsNul || (!piece.empty() && std::memchr(piece.data(), '\0', piece.size()));
        if (end == LinePieces::LineEnd::notYet)
            continue;
        if (line.equal())
            ++preview.linesRemoved;
        else
            preview.length += line.lineLength() + 1;
        line.nextLine();
    }
    return preview;
}

bool holdsLineFrom(std::FILE* file, off_t from, std::string_view wanted) {
    // A line begins at from only when the byte before it ends a line.
    bool atLineStart = from == 0;
    if (from > 0) {
        if (fseeko(file, from - 1, SEEK_SET) != 0)
            return false;
        const int before = std::fgetc(file);
        if (before == EOF)
            return false;
        atLineStart = before == '\n';
    }
    LinePieces pieces(file);
    LineComparison line(wanted);
    std::string_view piece;
    LinePieces::LineEnd end;
    while (pieces.next(piece, end)) {
        line.take(piece);
        if (end == LinePieces::LineEnd::notYet)
            continue;
        // What an append writes ends in a line feed.
        if (atLineStart && line.equal() && end == LinePieces::LineEnd::lineFeed)
            return true;
        atLineStart = true;
        line.nextLine();
    }
    return false;
}

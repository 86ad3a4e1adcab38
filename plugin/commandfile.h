#pragma once
// Reading the command file: one command per line, split only at line feeds. Every reader here
// takes the file in blocks, so a line of any length costs no more memory than it is allowed.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Hands out a file's lines piece by piece: each piece runs up to a line feed or to the end of
// a block.
class LinePieces {
  public:
    enum class LineEnd { notYet, lineFeed, endOfFile };

    explicit LinePieces(std::FILE* input) : file(input) {}

    // The next piece of the current line, without its line feed; end tells whether the line
    // ends with it, and how. A last line without a line feed ends with an empty piece at the
    // end of the file. False at the end of the file or on a read error.
    bool next(std::string_view& piece, LineEnd& end);

  private:
    std::FILE* file;
    char block[8192];
    std::size_t filled = 0;
    std::size_t taken = 0;
    bool midLine = false;
};

// The commands for the command list: each line's text up to its first NUL. Reading stops
// before the line that would take it past maxBytes of the file or past maxLines lines.
class CommandListReader {
  public:
    CommandListReader(std::FILE* input, std::size_t maxBytes, std::size_t maxLines)
        : pieces(input), bytesLeft(maxBytes), linesLeft(maxLines) {}

    // The next command; it stays valid until the next call. False at the end of the file, on
    // a read error, or at a limit.
    bool next(std::string_view& command);
    // Whether reading stopped at a limit with more of the file left unread.
    bool wasCut() const { return cut; }

  private:
    LinePieces pieces;
    std::size_t bytesLeft;
    std::size_t linesLeft;
    std::string line;
    bool cut = false;
};

// Whether the file at path ends in something other than a line feed, so that a line
// appended to it would run on from its last line. False for an empty or unreadable file, and
// for anything but a regular file.
bool lastLineUnterminated(const char* path);

// What the delete filter will make of a file, read to its end: the length of its output (each
// line that is not exactly removed, ended by a line feed, also a last line that had none), how
// many lines it drops, and whether the file holds a NUL byte anywhere.
struct FilterPreview {
    std::uint64_t length = 0;
    std::uint64_t linesRemoved = 0;
    bool holdsNul = false;
};
FilterPreview previewFilter(std::FILE* file, std::string_view removed);

// Whether a line exactly equal to line begins at or after offset from, read to the file's end.
bool holdsLineFrom(std::FILE* file, off_t from, std::string_view line);

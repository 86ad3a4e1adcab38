#pragma once
// Reading the command file: one command per line, split only at line feeds. Every reader here
// takes the file in blocks, so a line of any length costs no more memory than it is allowed.

#include <stdint.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// Hands out a file's lines piece by piece: each piece runs up to a line feed or to the end of
// a block. With a limit, the file ends for it after that many bytes, so that a file another
// writer keeps growing is still read to an end.
class LinePieces {
  public:
    enum LineEnd { notYet, lineFeed, endOfFile };

    explicit LinePieces(std::FILE* input)
        : file(input), bytesLeft(0), limited(false), filled(0), taken(0), midLine(false) {}
    LinePieces(std::FILE* input, uint64_t limit)
        : file(input), bytesLeft(limit), limited(true), filled(0), taken(0), midLine(false) {}

    // The next piece of the current line, without its line feed, as size bytes at data, valid
    // until the next call; end tells whether the line ends with it, and how. A last line
    // without a line feed ends with an empty piece at the end of the file. False at the end of
    // the file or on a read error.
    bool next(const char*& data, std::size_t& size, LineEnd& end);

  private:
    std::FILE* file;
    uint64_t bytesLeft;
    bool limited;
    char block[8192];
    std::size_t filled;
    std::size_t taken;
    bool midLine;
};

// The commands for the command list: each line's text up to its first NUL. Reading stops
// before the line that would take it past maxBytes of the file or past maxLines lines.
class CommandListReader {
  public:
    CommandListReader(std::FILE* input, std::size_t maxBytes, std::size_t maxLines)
        : pieces(input), bytesLeft(maxBytes), linesLeft(maxLines), cut(false) {}

    // The next command, into command. False at the end of the file, on a read error, or at a
    // limit; command then holds nothing of use.
    bool next(std::string& command);
    // Whether reading stopped at a limit with more of the file left unread.
    bool wasCut() const { return cut; }

  private:
    LinePieces pieces;
    std::size_t bytesLeft;
    std::size_t linesLeft;
    bool cut;
};

// Whether the file at path ends in something other than a line feed, so that a line
// appended to it would run on from its last line. False for an empty or unreadable file, and
// for anything but a regular file.
bool lastLineUnterminated(const char* path);

// What the delete filter will make of the first length bytes of a file (its size when its
// status was taken): the length of its output (each line that is not exactly removed, ended by
// a line feed, also a last line that had none), how many lines it drops, and whether a NUL
// byte is anywhere in them.
struct FilterPreview {
    uint64_t length;
    uint64_t linesRemoved;
    bool holdsNul;
};
FilterPreview previewFilter(std::FILE* file, uint64_t length, const std::string& removed);

// Whether a line exactly equal to line, line feed included, begins at or after offset from and
// ends by offset to.
bool holdsLineFrom(std::FILE* file, off_t from, off_t to, const std::string& line);

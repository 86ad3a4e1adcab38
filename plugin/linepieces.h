#pragma once
// Reading a file of lines split only at line feeds, in blocks, so that a line of any length
// costs no more memory than a block, and comparing such a line with a text as it goes by.

#include <stdint.h>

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

// Compares one line, piece by piece, with a text.
class LineComparison {
  public:
    explicit LineComparison(const std::string& text) : wanted(text), length(0), same(true) {}

    void take(const char* data, std::size_t size);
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

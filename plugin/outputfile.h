#pragma once
// Reading a command's captured output in chunks for the output window.

#include <cstddef>
#include <cstdio>
#include <string>

class OutputReader {
  public:
    static const std::size_t chunkSize = 1023;

    // Stops after maxText bytes of text or maxLines lines, whichever comes first; a line longer
    // than a chunk is one line, however many chunks it takes.
    OutputReader(std::FILE* input, std::size_t maxText, std::size_t maxLines);

    // The next chunk, into chunk: up to and including the next line feed, but at most
    // chunkSize bytes, its text stopping at its first NUL byte. False at the end of the file,
    // on a read error, or at a limit.
    bool next(std::string& chunk);
    // Whether reading stopped at a limit with more output left unread.
    bool wasCut() const { return cut; }

  private:
    std::FILE* file;
    std::size_t textLimit;
    std::size_t lineLimit;
    std::size_t textRead;
    std::size_t linesRead;
    bool midLine; // the last chunk did not end its line
    bool cut;
    char buffer[chunkSize + 1];
};

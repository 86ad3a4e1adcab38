#include "outputfile.h"

#include <cstring>

const std::size_t OutputReader::chunkSize;

OutputReader::OutputReader(std::FILE* input, std::size_t maxText, std::size_t maxLines)
    : file(input), textLimit(maxText), lineLimit(maxLines), textRead(0), linesRead(0),
      midLine(false), cut(false) {
    // The search for a line feed may pass the end of a short last chunk.
    std::memset(buffer, 0, sizeof buffer);
}

bool OutputReader::next(std::string& chunk) {
    if (cut)
        return false;
    if (!midLine && linesRead == lineLimit) {
        cut = std::fgetc(file) != EOF;
        return false;
    }
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    const std::size_t length = std::strlen(buffer);
    if (textRead + length > textLimit) {
        cut = true;
        return false;
    }
    textRead += length;
    if (!midLine)
        ++linesRead;
    // fgets stops after the first line feed, so a chunk ends its line exactly when it holds one,
    // which may lie past a NUL that ends its text; without one it filled the buffer, or it was
    // the last chunk, and what is past it in the buffer, from an earlier chunk, then matters to
    // none.
    midLine = !std::memchr(buffer, '\n', chunkSize);
    chunk.assign(buffer, length);
    return true;
}

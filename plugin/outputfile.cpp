#include "outputfile.h"

#include <cstring>

const std::size_t OutputReader::chunkSize;

bool OutputReader::next(std::string& chunk) {
    if (cut)
        return false;
    if (chunksRead == chunkLimit) {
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
    ++chunksRead;
    chunk.assign(buffer, length);
    return true;
}

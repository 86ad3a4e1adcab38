#include "commandlist.h"

#include <cstring>

bool CommandListReader::next(std::string& command) {
    if (cut)
        return false;
    command.clear();
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end = LinePieces::notYet;
    while (end == LinePieces::notYet) {
        if (!pieces.next(data, size, end))
            return false;
        // A line past a limit is not read into memory at all. Its line feed counts once it
        // comes: a last line without one takes only its own bytes.
        const std::size_t taking = end == LinePieces::lineFeed ? size + 1 : size;
        if (linesLeft == 0 || taking > bytesLeft) {
            cut = true;
            return false;
        }
        command.append(data, size);
        bytesLeft -= taking;
    }
    --linesLeft;
    command.resize(strnlen(command.c_str(), command.size()));
    return true;
}

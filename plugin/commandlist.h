#pragma once
// The command list's part apart from the widgets: the commands read from the command file,
// each line's text up to its first NUL, as far as the list's limits reach. The window makes
// one entry of each (shell::listfeld), with a key copy (keycopies.h).

#include <cstddef>
#include <cstdio>
#include <string>

#include "linepieces.h"

// Reading stops before the line that would take it past maxBytes of the file or past maxLines
// lines.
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

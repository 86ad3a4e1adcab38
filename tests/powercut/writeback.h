// What of the unsynced state reaches storage before a power cut, and when. A real file system
// writes dirty data and metadata back whenever it likes, in any order, so that a file may reach
// storage truncated but not yet rewritten, or a name before the data of its file. After every
// change the file system asks the write-back what reaches storage now:
// - none: nothing unsynced, ever (the best case; all that survives is what was synced);
// - all: everything, at once (a cut keeps the state right after the last change);
// - random:SEED: each unsynced piece (a file's data, a node's attributes, a directory's
//   entries) with an even chance, a file's data possibly only in part: the file up to a point
//   past the bytes storage already agrees on, as when its size or its first pages reached
//   storage before the rest.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "filetree.h"

class WriteBack {
  public:
    // From "none", "all" or "random:SEED"; false for anything else.
    bool choose(const std::string& mode);

    // Puts on storage what reaches it after a change; true when anything did.
    bool afterChange();

  private:
    enum class Mode { none, all, random };

    bool chance();
    bool writeBack(Node& node);

    Mode mode_ = Mode::none;
    std::mt19937_64 random_;
};

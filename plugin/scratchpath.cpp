#include "scratchpath.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "filestatus.h"

bool clearScratchPath(const char* path) {
    const std::optional<FileStatus> leftover = statusOfLink(path);
    if (!leftover && errno == ENOENT)
        return true;
    // A directory goes only when empty: its content is not ours to judge.
    if (leftover && (leftover->isDirectory() ? rmdir(path) : unlink(path)) == 0)
        return true;
    std::perror((std::string("morvane: cannot remove the leftover ") + path).c_str());
    return false;
}

#include "scratchpath.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "filestatus.h"

namespace {

bool cannotRemove(const char* path) {
    std::perror((std::string("morvane: cannot remove the leftover ") + path).c_str());
    return false;
}

} // namespace

bool clearScratchPath(const char* path, const char* kept) {
    FileStatus leftover;
    if (!statusOfLink(path, leftover))
        return errno == ENOENT || cannotRemove(path);
    FileStatus keptFile;
    if (statusOf(kept, keptFile) && leftover.sameFileAs(keptFile)) {
        const std::string message =
            std::string("morvane: the leftover ") + path + " is the command file; kept\n";
        std::fputs(message.c_str(), stderr);
        return false;
    }
    // A directory goes only when empty: its content is not ours to judge.
    return (leftover.isDirectory() ? rmdir(path) : unlink(path)) == 0 || cannotRemove(path);
}

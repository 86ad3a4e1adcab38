/*
 * Clears a path the plug-in writes before it is used: it looks at what stands there without
 * following links, keeps it when it is the kept file under another name, and otherwise removes it,
 * with a diagnostic for anything that stays.
 */
#include "scratchpath.h"

#include <unistd.h>

#include <cerrno>

#include "diagnostic.h"
#include "filestatus.h"

namespace {

std::string cannotRemove(const std::string& path) {
    return diagnoseFailure("cannot remove the leftover " + path);
}

} // namespace

std::string clearScratchPath(const std::string& path, const std::string& kept) {
    FileStatus leftover;
    // Nothing there (ENOENT) counts as cleared; any other failure to look is reported as a
    // leftover that stays.
    if (!statusOfLink(path.c_str(), leftover))
        return errno == ENOENT ? std::string() : cannotRemove(path);
    FileStatus keptFile;
    // When kept itself cannot be looked at, no comparison is made and the leftover is removed.
    if (statusOf(kept.c_str(), keptFile) && leftover.sameFileAs(keptFile))
        return diagnose("the leftover " + path + " is the command file; kept");
    // A directory goes only when empty: its content is not ours to judge.
    if ((leftover.isDirectory() ? rmdir(path.c_str()) : unlink(path.c_str())) == 0)
        return std::string();
    return cannotRemove(path);
}

#include "regularfile.h"

#include <fcntl.h>
#include <unistd.h>

#include "filestatus.h"

namespace {

// O_NONBLOCK makes opening a FIFO return at once instead of waiting for its other end; it
// changes nothing for a regular file.
int openWithoutWaiting(const char* path, int access) {
    return open(path, access | O_NONBLOCK | O_CLOEXEC);
}

bool isRegular(int fd) {
    FileStatus status;
    return statusOf(fd, status) && status.isRegular();
}

// Whether the bytes of the file at offset from, to its end at offset to, are the first bytes
// of added.
bool holdsStartOf(int fd, off_t from, off_t to, const std::string& added) {
    const std::size_t grown = static_cast<std::size_t>(to - from);
    if (grown > added.size())
        return false;
    std::string found(grown, '\0');
    return pread(fd, &found[0], grown, from) == static_cast<ssize_t>(grown) &&
           added.compare(0, grown, found) == 0;
}

} // namespace

bool canOpenForReading(const char* path) {
    const int fd = openWithoutWaiting(path, O_RDONLY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::FILE* openRegularFile(const char* path, AtALink link) {
    const int fd = openWithoutWaiting(path, O_RDONLY | (link == refuseLink ? O_NOFOLLOW : 0));
    if (fd < 0)
        return 0;
    if (!isRegular(fd)) {
        close(fd);
        return 0;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

bool regularFileLength(const char* path, off_t& length) {
    FileStatus status;
    if (!statusOf(path, status) || !status.isRegular())
        return false;
    length = static_cast<off_t>(status.size);
    return true;
}

namespace {

// Cuts the file back to length when what it holds past length is a start of added, a whole one
// only when that is asked for; says so on standard error when it holds something else.
void cutBack(const char* path, off_t length, const std::string& added, bool wholeToo,
             const char* whyLeft) {
    const int fd = openWithoutWaiting(path, O_RDWR);
    if (fd < 0)
        return; // gone, or not writable: then nothing was appended either
    FileStatus status;
    if (!statusOf(fd, status) || !status.isRegular() || status.size <= length) {
        close(fd);
        return;
    }
    const off_t end = static_cast<off_t>(status.size);
    const bool whole = end - length == static_cast<off_t>(added.size());
    if (!holdsStartOf(fd, length, end, added))
        std::fputs((std::string("morvane: ") + whyLeft + "; left as it is: " + path + "\n").c_str(),
                   stderr);
    else if ((wholeToo || !whole) && (ftruncate(fd, length) != 0 || fsync(fd) != 0))
        std::perror((std::string("morvane: cannot undo a partial append to ") + path).c_str());
    close(fd);
}

} // namespace

void undoAppend(const char* path, off_t length, const std::string& added) {
    cutBack(path, length, added, true, "the command file changed while a line was appended");
}

void undoTornAppend(const char* path, off_t length, const std::string& added) {
    cutBack(path, length, added, false,
            "a save cut short by a power cut is followed by lines it did not write");
}

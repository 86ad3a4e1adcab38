#include "regularfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "filestatus.h"

namespace {

// O_NONBLOCK makes opening a FIFO return at once instead of waiting for its other end; it
// changes nothing for a regular file.
int openWithoutWaiting(const char* path, int access) {
    return open(path, access | O_NONBLOCK | O_CLOEXEC);
}

bool isRegular(int fd) {
    const std::optional<FileStatus> status = statusOf(fd);
    return status && status->isRegular();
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
    const int fd = openWithoutWaiting(path, O_RDONLY | (link == AtALink::refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return nullptr;
    if (!isRegular(fd)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

std::optional<off_t> regularFileLength(const char* path) {
    const std::optional<FileStatus> status = statusOf(path);
    if (!status || !status->isRegular())
        return std::nullopt;
    return status->size;
}

void truncateRegularFile(const char* path, off_t length) {
    const int fd = openWithoutWaiting(path, O_WRONLY);
    if (fd < 0)
        return; // gone, or not writable: then nothing was appended either
    const std::optional<FileStatus> status = statusOf(fd);
    if (status && status->isRegular() && status->size > length &&
        (ftruncate(fd, length) != 0 || fsync(fd) != 0))
        std::perror((std::string("morvane: cannot undo a partial append to ") + path).c_str());
    close(fd);
}

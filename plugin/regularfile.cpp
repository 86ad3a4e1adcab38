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

// The descriptor of the regular file at path, or -1.
int openRegular(const char* path, int access) {
    const int fd = openWithoutWaiting(path, access);
    if (fd < 0)
        return -1;
    FileStatus status;
    if (statusOf(fd, status) && status.isRegular())
        return fd;
    close(fd);
    return -1;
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
    const int fd = openRegular(path, O_RDONLY | (link == refuseLink ? O_NOFOLLOW : 0));
    if (fd < 0)
        return 0;
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

int openRegularFileToChange(const char* path) {
    return openRegular(path, O_RDWR);
}

bool regularFileLength(const char* path, off_t& length) {
    FileStatus status;
    if (!statusOf(path, status) || !status.isRegular())
        return false;
    length = static_cast<off_t>(status.size);
    return true;
}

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

void undoAppend(const char* path, off_t length, std::string_view added) {
    const int fd = openWithoutWaiting(path, O_RDWR);
    if (fd < 0)
        return; // gone, or not writable: then nothing was appended either
    const std::optional<FileStatus> status = statusOf(fd);
    if (!status || !status->isRegular() || status->size <= length) {
        close(fd);
        return;
    }
    const std::size_t grown = static_cast<std::size_t>(status->size - length);
    std::string found(grown <= added.size() ? grown : 0, '\0');
    const bool onlyOurs = grown <= added.size() &&
                          pread(fd, found.data(), grown, length) == static_cast<ssize_t>(grown) &&
                          added.compare(0, grown, found) == 0;
    if (!onlyOurs)
        std::fputs((std::string("morvane: the command file changed while a line was appended; "
                                "left as it is: ") +
                    path + "\n")
                       .c_str(),
                   stderr);
    else if (ftruncate(fd, length) != 0 || fsync(fd) != 0)
        std::perror((std::string("morvane: cannot undo a partial append to ") + path).c_str());
    close(fd);
}

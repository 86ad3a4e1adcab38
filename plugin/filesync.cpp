/*
 * Flushes one file or directory to storage by opening it and calling fsync, reporting any failure
 * and closing any descriptor it opened.
 */
#include "filesync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "diagnostic.h"

bool syncFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    // The report comes before close, so perror gives the errno of the failed open or fsync.
    if (!synced)
        diagnoseFailure("cannot sync " + path);
    if (fd >= 0)
        close(fd);
    return synced;
}

bool syncDirectory(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Such a file system answers EINVAL.
    const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
    if (!synced)
        diagnoseFailure("cannot sync " + path);
    if (fd >= 0)
        close(fd);
    return synced;
}

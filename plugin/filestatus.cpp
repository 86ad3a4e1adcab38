#include "filestatus.h"

#include <sys/stat.h>

namespace {

FileStatus fromStat(const struct stat& info) {
    return {info.st_mode, info.st_uid,  info.st_gid, info.st_nlink,
            info.st_dev,  info.st_ino, info.st_size};
}

} // namespace

bool FileStatus::isRegular() const {
    return S_ISREG(mode);
}

bool FileStatus::isDirectory() const {
    return S_ISDIR(mode);
}

bool FileStatus::sameFileAs(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
}

std::optional<FileStatus> statusOf(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileStatus> statusOfLink(const char* path) {
    struct stat info;
    if (lstat(path, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileStatus> statusOf(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

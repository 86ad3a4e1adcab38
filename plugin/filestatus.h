#pragma once
// What kind of file a path or descriptor is, and its size, owner and identity.

#include <sys/types.h>

#include <optional>

struct FileStatus {
    mode_t mode;
    uid_t owner;
    gid_t group;
    nlink_t links;
    dev_t device;
    ino_t inode;
    off_t size;

    bool isRegular() const;
    bool isDirectory() const;
    // Whether both name the same file on the same file system.
    bool sameFileAs(const FileStatus& other) const;
};

// The status of what path names, following a symbolic link to what it points at.
std::optional<FileStatus> statusOf(const char* path);
// The status of path itself: a symbolic link is reported as a link, never followed.
std::optional<FileStatus> statusOfLink(const char* path);
std::optional<FileStatus> statusOf(int fd);

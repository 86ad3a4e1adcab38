#pragma once
// What kind of file a path or descriptor is, and its size, owner, identity and age.

#include <stdint.h>

// Wide enough for files over 2 GiB and 64-bit inode numbers on a 32-bit box.
struct FileStatus {
    uint32_t mode;
    uint32_t owner;
    uint32_t group;
    uint32_t links;
    uint64_t device;
    uint64_t inode;
    int64_t size;
    int64_t modifiedSeconds;
    uint32_t modifiedNanoseconds;

    bool isRegular() const;
    bool isDirectory() const;
    // Whether both name the same file on the same file system.
    bool sameFileAs(const FileStatus& other) const;
    // Whether this is the same file as earlier, with the same size and modification time: no
    // writer has touched it in between, as far as its status can tell.
    bool unchangedSince(const FileStatus& earlier) const;
};

// Each gives the status into status and returns true, or returns false when there is none.
// What path names, following a symbolic link to what it points at.
bool statusOf(const char* path, FileStatus& status);
// Path itself: a symbolic link is reported as a link, never followed.
bool statusOfLink(const char* path, FileStatus& status);
bool statusOf(int fd, FileStatus& status);

#pragma once
// What kind of file a path or descriptor is, and its size, owner and identity.

#include <cstdint>
#include <optional>

// Wide enough for files over 2 GiB and 64-bit inode numbers on a 32-bit box.
struct FileStatus {
    std::uint32_t mode;
    std::uint32_t owner;
    std::uint32_t group;
    std::uint32_t links;
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t size;
    std::int64_t modifiedSeconds;
    std::uint32_t modifiedNanoseconds;

    bool isRegular() const;
    bool isDirectory() const;
    // Whether both name the same file on the same file system.
    bool sameFileAs(const FileStatus& other) const;
    // Whether this is the same file as earlier, with the same size and modification time: no
    // writer has touched it in between, as far as its status can tell.
    bool unchangedSince(const FileStatus& earlier) const;
};

// The status of what path names, following a symbolic link to what it points at.
std::optional<FileStatus> statusOf(const char* path);
// The status of path itself: a symbolic link is reported as a link, never followed.
std::optional<FileStatus> statusOfLink(const char* path);
std::optional<FileStatus> statusOf(int fd);

#include "filestatus.h"

// File status comes straight from the kernel. The C library's stat family moved to new
// symbol versions in 2021, which a box's older library does not have, and its 32-bit stat
// without large-file support fails on files over 2 GiB and on 64-bit inode numbers. The
// kernel's own calls have none of these limits and are reached through syscall(), which every
// C library offers. <asm/stat.h> gives each architecture's layout of the kernel's record; the
// C library's <sys/stat.h> must not be included beside it, as it declares the same names.
#include <asm/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kind of file in a mode, as the kernel writes it on every Linux architecture; the C
// library's S_ISREG and S_ISDIR come with the <sys/stat.h> this file cannot include.
const uint32_t kindBits = 0170000;
const uint32_t regularKind = 0100000;
const uint32_t directoryKind = 0040000;

#if defined(__NR_fstat64) // 32-bit: the calls that report 64-bit sizes and inode numbers
typedef struct stat64 KernelStatus;
const long statCall = __NR_stat64;
const long linkStatCall = __NR_lstat64;
const long descriptorStatCall = __NR_fstat64;
#else // 64-bit: the plain calls report them already
typedef struct stat KernelStatus;
const long statCall = __NR_stat;
const long linkStatCall = __NR_lstat;
const long descriptorStatCall = __NR_fstat;
#endif

template <class Argument> bool kernelStatus(long call, Argument argument, FileStatus& status) {
    KernelStatus info = KernelStatus();
    if (syscall(call, argument, &info) != 0)
        return false;
    status.mode = static_cast<uint32_t>(info.st_mode);
    status.owner = static_cast<uint32_t>(info.st_uid);
    status.group = static_cast<uint32_t>(info.st_gid);
    status.links = static_cast<uint32_t>(info.st_nlink);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    status.size = static_cast<int64_t>(info.st_size);
    status.modifiedSeconds = static_cast<int64_t>(info.st_mtime);
    status.modifiedNanoseconds = static_cast<uint32_t>(info.st_mtime_nsec);
    return true;
}

} // namespace

bool FileStatus::isRegular() const {
    return (mode & kindBits) == regularKind;
}

bool FileStatus::isDirectory() const {
    return (mode & kindBits) == directoryKind;
}

bool FileStatus::sameFileAs(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
}

bool FileStatus::unchangedSince(const FileStatus& earlier) const {
    return sameFileAs(earlier) && size == earlier.size &&
           modifiedSeconds == earlier.modifiedSeconds &&
           modifiedNanoseconds == earlier.modifiedNanoseconds;
}

bool statusOf(const char* path, FileStatus& status) {
    return kernelStatus(statCall, path, status);
}

bool statusOfLink(const char* path, FileStatus& status) {
    return kernelStatus(linkStatCall, path, status);
}

bool statusOf(int fd, FileStatus& status) {
    return kernelStatus(descriptorStatCall, fd, status);
}

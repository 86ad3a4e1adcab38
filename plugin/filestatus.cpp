#include "filestatus.h"

// File status comes straight from the kernel. The C library's stat family moved to new
// symbol versions in 2021, which a box's older library does not have, and its 32-bit stat
// without large-file support fails on files over 2 GiB and on 64-bit inode numbers. The
// kernel's own calls have none of these limits and are reached through syscall(), which every
// C library offers. <asm/stat.h> gives each architecture's layout of the kernel's record; the
// C library's <sys/stat.h> must not be included beside it, as it declares the same names.
#include <asm/stat.h>
#include <linux/fcntl.h> // AT_FDCWD, AT_SYMLINK_NOFOLLOW, without the C library's stat names
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kind of file in a mode, as the kernel writes it on every Linux architecture; the C
// library's S_ISREG and S_ISDIR come with the <sys/stat.h> this file cannot include.
const uint32_t kindBits = 0170000;
const uint32_t regularKind = 0100000;
const uint32_t directoryKind = 0040000;

#if defined(__NR_fstat64)
// 32-bit, the box among them: the calls that report 64-bit sizes and inode numbers, which
// kernels have had long before they had fstatat64.
typedef struct stat64 KernelStatus;

long pathStatus(const char* path, bool followLink, KernelStatus& info) {
    return syscall(followLink ? __NR_stat64 : __NR_lstat64, path, &info);
}

long descriptorStatus(int fd, KernelStatus& info) {
    return syscall(__NR_fstat64, fd, &info);
}
#else
// 64-bit: the plain record reports them already. Architectures of the generic call table
// (arm64, riscv64) have no stat or lstat call, only fstatat, which every 64-bit one has.
typedef struct stat KernelStatus;

long pathStatus(const char* path, bool followLink, KernelStatus& info) {
    return syscall(__NR_newfstatat, AT_FDCWD, path, &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
}

long descriptorStatus(int fd, KernelStatus& info) {
    return syscall(__NR_fstat, fd, &info);
}
#endif

void take(const KernelStatus& info, FileStatus& status) {
    status.mode = static_cast<uint32_t>(info.st_mode);
    status.owner = static_cast<uint32_t>(info.st_uid);
    status.group = static_cast<uint32_t>(info.st_gid);
    status.links = static_cast<uint32_t>(info.st_nlink);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    status.size = static_cast<int64_t>(info.st_size);
    status.modifiedSeconds = static_cast<int64_t>(info.st_mtime);
    status.modifiedNanoseconds = static_cast<uint32_t>(info.st_mtime_nsec);
}

bool pathStatusOf(const char* path, bool followLink, FileStatus& status) {
    KernelStatus info = KernelStatus();
    if (pathStatus(path, followLink, info) != 0)
        return false;
    take(info, status);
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
    return pathStatusOf(path, true, status);
}

bool statusOfLink(const char* path, FileStatus& status) {
    return pathStatusOf(path, false, status);
}

bool statusOf(int fd, FileStatus& status) {
    KernelStatus info = KernelStatus();
    if (descriptorStatus(fd, info) != 0)
        return false;
    take(info, status);
    return true;
}

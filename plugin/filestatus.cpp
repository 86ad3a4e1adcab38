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
constexpr std::uint32_t kindBits = 0170000;
constexpr std::uint32_t regularKind = 0100000;
constexpr std::uint32_t directoryKind = 0040000;

#if defined(__NR_fstat64) // 32-bit: the calls that report 64-bit sizes and inode numbers
using KernelStatus = struct stat64;
constexpr long statCall = __NR_stat64;
constexpr long linkStatCall = __NR_lstat64;
constexpr long descriptorStatCall = __NR_fstat64;
#else // 64-bit: the plain calls report them already
using KernelStatus = struct stat;
constexpr long statCall = __NR_stat;
constexpr long linkStatCall = __NR_lstat;
constexpr long descriptorStatCall = __NR_fstat;
#endif

template <class Argument> std::optional<FileStatus> kernelStatus(long call, Argument argument) {
    KernelStatus info{};
    if (syscall(call, argument, &info) != 0)
        return std::nullopt;
    return FileStatus{
        static_cast<std::uint32_t>(info.st_mode),      static_cast<std::uint32_t>(info.st_uid),
        static_cast<std::uint32_t>(info.st_gid),       static_cast<std::uint32_t>(info.st_nlink),
        static_cast<std::uint64_t>(info.st_dev),       static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::int64_t>(info.st_size),       static_cast<std::int64_t>(info.st_mtime),
        static_cast<std::uint32_t>(info.st_mtime_nsec)};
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

std::optional<FileStatus> statusOf(const char* path) {
    return kernelStatus(statCall, path);
}

std::optional<FileStatus> statusOfLink(const char* path) {
    return kernelStatus(linkStatCall, path);
}

std::optional<FileStatus> statusOf(int fd) {
    return kernelStatus(descriptorStatCall, fd);
}

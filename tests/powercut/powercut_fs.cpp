// A file system for power-cut tests. It passes every operation through to a backing directory,
// except that file data written since the file's last fsync is held only in memory, where
// reads see it as they would through a page cache. Names, modes and owners reach the backing
// directory at once. On SIGUSR1, or once the Nth operation that changes something has been
// done, the power is cut: the data in memory is dropped, nothing reaches the backing directory
// any more, and the file system unmounts. A clean end (SIGTERM, unmount) writes the data, as a
// clean shutdown would.
//
//   powercut-fs BACKING MOUNTPOINT [--cut-after N] [--report FILE]
//
// The report file gets "changes N" (the operations done that changed something) and how the
// file system ended: "cut after change N", "cut on command" or "clean unmount".

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string backing;
long cutAfter = -1; // no cut unless asked
long changes = 0;
volatile std::sig_atomic_t cutRequested = 0;
volatile std::sig_atomic_t stopRequested = 0;
bool powerCut = false;
bool cutByCount = false;
std::atomic<fuse*> mounted{nullptr}; // read by the signal handlers

// The data of a file written since its last fsync: what a page cache holds. The descriptor
// keeps the backing file reachable after its handles are closed, for a clean unmount.
struct Held {
    int fd;
    std::string data;
};
// By backing inode, so a rename keeps what is held.
std::map<ino_t, Held> unsynced;

struct Handle {
    int fd;
    ino_t inode;
    bool append;
};
// Handles still open when the file system ends: after a cut no release comes for them.
std::set<Handle*> openHandles;

Handle* handleOf(const fuse_file_info* info) {
    return reinterpret_cast<Handle*>(static_cast<std::uintptr_t>(info->fh));
}

std::string real(const char* path) {
    return backing + path;
}

int failure() {
    return -errno;
}

void forget(std::map<ino_t, Held>::iterator held) {
    close(held->second.fd);
    unsynced.erase(held);
}

void forget(ino_t inode) {
    auto held = unsynced.find(inode);
    if (held != unsynced.end())
        forget(held);
}

void cutThePower() {
    powerCut = true;
    while (!unsynced.empty())
        forget(unsynced.begin());
    if (fuse* serving = mounted)
        fuse_exit(serving);
}

// Every operation starts here: after the cut nothing is served.
bool poweredOn() {
    if (cutRequested && !powerCut)
        cutThePower();
    return !powerCut;
}

// Counts an operation that changed what storage holds or will hold; the Nth is the last.
int changed(int result) {
    if (++changes == cutAfter) {
        cutByCount = true;
        cutThePower();
    }
    return result;
}

// The file's current data, read from the backing file when nothing is held for it yet.
std::string& cachedData(int fd, ino_t inode) {
    auto held = unsynced.find(inode);
    if (held != unsynced.end())
        return held->second.data;
    std::string data;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    Held& kept = unsynced[inode] = Held{dup(fd), std::move(data)};
    return kept.data;
}

// Writes what is held for a file to the backing file and syncs it there.
int writeBack(std::map<ino_t, Held>::iterator held) {
    // The file may have been opened read-only: write through a descriptor of our own.
    const std::string self = "/proc/self/fd/" + std::to_string(held->second.fd);
    const int out = open(self.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        return failure();
    const std::string& data = held->second.data;
    const bool written =
        pwrite(out, data.data(), data.size(), 0) == static_cast<ssize_t>(data.size()) &&
        ftruncate(out, static_cast<off_t>(data.size())) == 0 && fsync(out) == 0;
    const int error = errno;
    close(out);
    if (!written)
        return -error;
    forget(held);
    return 0;
}

// A file whose last name goes takes its held data with it.
void forgetIfLastName(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1)
        forget(info.st_ino);
}

void* start(fuse_conn_info*, fuse_config* config) {
    // Every access reaches this file system, so every read sees the held data.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->hard_remove = 1;
    mounted = fuse_get_context()->fuse;
    if (stopRequested || cutRequested) // a signal came before the file system could serve
        fuse_exit(mounted.load());
    return nullptr;
}

void stop(void*) {
    mounted = nullptr; // no signal may reach the file system from here on
    if (cutRequested && !powerCut)
        cutThePower();
    if (powerCut)
        return;
    // A clean unmount: the held data reaches the backing files.
    while (!unsynced.empty())
        if (writeBack(unsynced.begin()) != 0)
            forget(unsynced.begin());
}

int getAttributes(const char* path, struct stat* info, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int result = file ? fstat(handleOf(file)->fd, info) : lstat(real(path).c_str(), info);
    if (result != 0)
        return failure();
    auto held = unsynced.find(info->st_ino);
    if (S_ISREG(info->st_mode) && held != unsynced.end())
        info->st_size = static_cast<off_t>(held->second.data.size());
    return 0;
}

int readLink(const char* path, char* target, std::size_t size) {
    if (!poweredOn())
        return -EIO;
    const ssize_t length = readlink(real(path).c_str(), target, size - 1);
    if (length < 0)
        return failure();
    target[length] = '\0';
    return 0;
}

int makeNode(const char* path, mode_t mode, dev_t device) {
    if (!poweredOn())
        return -EIO;
    return changed(mknod(real(path).c_str(), mode, device) == 0 ? 0 : failure());
}

int makeDirectory(const char* path, mode_t mode) {
    if (!poweredOn())
        return -EIO;
    return changed(mkdir(real(path).c_str(), mode) == 0 ? 0 : failure());
}

int removeFile(const char* path) {
    if (!poweredOn())
        return -EIO;
    forgetIfLastName(real(path));
    return changed(unlink(real(path).c_str()) == 0 ? 0 : failure());
}

int removeDirectory(const char* path) {
    if (!poweredOn())
        return -EIO;
    return changed(rmdir(real(path).c_str()) == 0 ? 0 : failure());
}

int makeSymlink(const char* target, const char* path) {
    if (!poweredOn())
        return -EIO;
    return changed(symlink(target, real(path).c_str()) == 0 ? 0 : failure());
}

int renameFile(const char* from, const char* to, unsigned int flags) {
    if (!poweredOn())
        return -EIO;
    if (flags != 0)
        return -EINVAL;
    forgetIfLastName(real(to));
    return changed(rename(real(from).c_str(), real(to).c_str()) == 0 ? 0 : failure());
}

int makeLink(const char* from, const char* to) {
    if (!poweredOn())
        return -EIO;
    return changed(link(real(from).c_str(), real(to).c_str()) == 0 ? 0 : failure());
}

int changeMode(const char* path, mode_t mode, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int result = file ? fchmod(handleOf(file)->fd, mode) : chmod(real(path).c_str(), mode);
    return changed(result == 0 ? 0 : failure());
}

int changeOwner(const char* path, uid_t owner, gid_t group, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int result =
        file ? fchown(handleOf(file)->fd, owner, group) : lchown(real(path).c_str(), owner, group);
    return changed(result == 0 ? 0 : failure());
}

int changeTimes(const char* path, const timespec times[2], fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int result = file ? futimens(handleOf(file)->fd, times)
                            : utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW);
    return changed(result == 0 ? 0 : failure());
}

// Opens the backing file and keeps its descriptor; the data of a truncating open is held.
int openWith(const std::string& path, int flags, mode_t mode, fuse_file_info* file) {
    const int access = (flags & O_ACCMODE) == O_RDONLY ? O_RDONLY : O_RDWR;
    const int fd =
        open(path.c_str(), access | (flags & (O_CREAT | O_EXCL | O_NOFOLLOW)) | O_CLOEXEC, mode);
    if (fd < 0)
        return failure();
    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int error = failure();
        close(fd);
        return error;
    }
    if (flags & O_TRUNC)
        cachedData(fd, info.st_ino).clear();
    Handle* handle = new Handle{fd, info.st_ino, (flags & O_APPEND) != 0};
    openHandles.insert(handle);
    file->fh = reinterpret_cast<std::uintptr_t>(handle);
    return 0;
}

int openFile(const char* path, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int result = openWith(real(path), file->flags, 0, file);
    return file->flags & O_TRUNC ? changed(result) : result;
}

int createFile(const char* path, mode_t mode, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    return changed(openWith(real(path), file->flags | O_CREAT, mode, file));
}

int truncateFile(const char* path, off_t length, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const int fd = file ? handleOf(file)->fd : open(real(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure();
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (known)
        cachedData(fd, info.st_ino).resize(static_cast<std::size_t>(length));
    const int result = known ? 0 : failure();
    if (!file)
        close(fd);
    return changed(result);
}

int readFile(const char*, char* buffer, std::size_t size, off_t at, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const Handle* handle = handleOf(file);
    auto held = unsynced.find(handle->inode);
    if (held == unsynced.end()) {
        const ssize_t n = pread(handle->fd, buffer, size, at);
        return n < 0 ? failure() : static_cast<int>(n);
    }
    const std::string& data = held->second.data;
    const std::size_t from = static_cast<std::size_t>(at);
    if (from >= data.size())
        return 0;
    const std::size_t n = std::min(size, data.size() - from);
    std::memcpy(buffer, data.data() + from, n);
    return static_cast<int>(n);
}

int writeFile(const char*, const char* buffer, std::size_t size, off_t at, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const Handle* handle = handleOf(file);
    std::string& data = cachedData(handle->fd, handle->inode);
    const std::size_t from = handle->append ? data.size() : static_cast<std::size_t>(at);
    if (data.size() < from + size)
        data.resize(from + size);
    data.replace(from, size, buffer, size);
    return changed(static_cast<int>(size));
}

int syncFile(const char*, int, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    auto held = unsynced.find(handleOf(file)->inode);
    return changed(held == unsynced.end() ? 0 : writeBack(held));
}

int releaseFile(const char*, fuse_file_info* file) {
    Handle* handle = handleOf(file);
    struct stat info;
    // Data of a file with no name left can never be read again.
    if (fstat(handle->fd, &info) == 0 && info.st_nlink == 0)
        forget(handle->inode);
    close(handle->fd);
    openHandles.erase(handle);
    delete handle;
    return 0;
}

int fileSystemStatus(const char*, struct statvfs* status) {
    if (!poweredOn())
        return -EIO;
    return statvfs(backing.c_str(), status) == 0 ? 0 : failure();
}

int checkAccess(const char* path, int mode) {
    if (!poweredOn())
        return -EIO;
    return access(real(path).c_str(), mode) == 0 ? 0 : failure();
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
    if (!poweredOn())
        return -EIO;
    DIR* directory = opendir(real(path).c_str());
    if (!directory)
        return failure();
    while (const dirent* entry = readdir(directory))
        if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    closedir(directory);
    return 0;
}

// Names reach the backing directory at once, so a directory holds nothing to sync; the sync
// still counts, as a point where the power may go.
int syncDirectory(const char*, int, fuse_file_info*) {
    if (!poweredOn())
        return -EIO;
    return changed(0);
}

void requestCut(int) {
    cutRequested = 1;
    if (fuse* serving = mounted)
        fuse_exit(serving);
}

void requestStop(int) {
    stopRequested = 1;
    if (fuse* serving = mounted)
        fuse_exit(serving);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string report;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--cut-after" && i + 1 < argc)
            cutAfter = std::atol(argv[++i]);
        else if (argument == "--report" && i + 1 < argc)
            report = argv[++i];
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [--cut-after N] [--report FILE]\n",
                     argv[0]);
        return 2;
    }
    char* resolved = realpath(positional[0].c_str(), nullptr);
    if (!resolved) {
        std::perror(positional[0].c_str());
        return 1;
    }
    backing = resolved;
    std::free(resolved);

    fuse_operations operations{};
    operations.init = start;
    operations.destroy = stop;
    operations.getattr = getAttributes;
    operations.readlink = readLink;
    operations.mknod = makeNode;
    operations.mkdir = makeDirectory;
    operations.unlink = removeFile;
    operations.rmdir = removeDirectory;
    operations.symlink = makeSymlink;
    operations.rename = renameFile;
    operations.link = makeLink;
    operations.chmod = changeMode;
    operations.chown = changeOwner;
    operations.utimens = changeTimes;
    operations.truncate = truncateFile;
    operations.open = openFile;
    operations.create = createFile;
    operations.read = readFile;
    operations.write = writeFile;
    operations.fsync = syncFile;
    operations.release = releaseFile;
    operations.statfs = fileSystemStatus;
    operations.access = checkAccess;
    operations.readdir = readDirectory;
    operations.fsyncdir = syncDirectory;

    // Installed before mounting, so no signal finds the default action that would end the
    // process without its report. No SA_RESTART: the wait for the next request ends.
    struct sigaction cut {
    }, stopping{};
    cut.sa_handler = requestCut;
    sigaddset(&cut.sa_mask, SIGTERM); // one handler at a time
    sigaddset(&stopping.sa_mask, SIGUSR1);
    sigaction(SIGUSR1, &cut, nullptr);
    stopping.sa_handler = requestStop;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &stopping, nullptr);

    std::string program = argv[0], mountpoint = positional[1];
    std::string foreground = "-f", single = "-s", option = "-o", name = "fsname=powercut";
    char* fuseArguments[] = {program.data(), mountpoint.data(), foreground.data(),
                             single.data(),  option.data(),     name.data()};
    const int status = fuse_main(6, fuseArguments, &operations, nullptr);
    for (Handle* handle : openHandles) {
        close(handle->fd);
        delete handle;
    }
    if (!report.empty()) {
        std::ofstream out(report);
        out << "changes " << changes << "\n";
        if (cutByCount)
            out << "cut after change " << cutAfter << "\n";
        else
            out << (powerCut ? "cut on command\n" : "clean unmount\n");
    }
    return status;
}

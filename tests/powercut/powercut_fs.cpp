// A file system for power-cut tests. It keeps its whole tree in memory, where readers see every
// change at once, and puts on a backing directory only what has reached storage: what a sync
// put there (a file's data, mode, owner and times when the file is synced, a directory's
// entries when the directory is synced, see filetree.h), and what the write-back chosen with
// --write-back let reach it after each change (none by default; see writeback.h). On SIGUSR1,
// or once the Nth operation that changes something has been done, the power is cut: the
// backing directory keeps what it holds, nothing reaches it any more, every operation fails,
// and the file system unmounts as soon as no directory is open on it. A clean end (SIGTERM,
// unmount) puts everything on storage, as a clean shutdown would. A second signal ends it at
// once.
//
//   powercut-fs BACKING MOUNTPOINT [--cut-after N] [--write-back none|all|random:SEED]
//               [--report FILE]
//
// The report file gets "changes N" (the operations done that changed something) and how the
// file system ended: "cut after change N", "cut on command" or "clean unmount".

#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "filetree.h"
#include "storage.h"
#include "writeback.h"

namespace {

std::string backing;
NodePtr root;
long cutAfter = -1; // no cut unless asked
long changes = 0;
WriteBack writeBack;
volatile std::sig_atomic_t cutRequested = 0;
volatile std::sig_atomic_t stopRequested = 0;
bool powerCut = false;
bool cutByCount = false;
std::atomic<fuse*> mounted{nullptr};            // read by the signal handlers
volatile std::sig_atomic_t openDirectories = 0; // read by the signal handlers

// File data is held in memory: a file may not grow past this.
constexpr std::size_t largestFile = std::size_t{1} << 30;

struct Handle {
    NodePtr node; // an open file keeps its node, even with no name left
    bool append;
};
// Handles still open when the file system ends: after a cut no release comes for them.
std::set<Handle*> openHandles;

Handle* handleOf(const fuse_file_info* info) {
    return reinterpret_cast<Handle*>(static_cast<std::uintptr_t>(info->fh));
}

void openHandle(const NodePtr& node, bool append, fuse_file_info* file) {
    Handle* handle = new Handle{node, append};
    openHandles.insert(handle);
    file->fh = reinterpret_cast<std::uintptr_t>(handle);
}

void closeHandle(fuse_file_info* file) {
    Handle* handle = handleOf(file);
    openHandles.erase(handle);
    delete handle;
}

// The node an operation acts on: the open file's, or else the one at path.
int nodeOf(const char* path, const fuse_file_info* file, NodePtr& node) {
    if (file) {
        node = handleOf(file)->node;
        return 0;
    }
    return lookUp(root, path, node);
}

// Ends serving once no directory is open, or at once when asked again. libfuse frees what it
// holds for an open directory only when the directory is released, and a directory synced
// right before a cut or a stop is released right after it.
void endServing(bool atOnce) {
    fuse* serving = mounted;
    if (serving && (atOnce || openDirectories == 0))
        fuse_exit(serving);
}

void cutThePower() {
    powerCut = true;
    endServing(false);
}

// Every operation starts here: after the cut nothing is served.
bool poweredOn() {
    if (cutRequested && !powerCut)
        cutThePower();
    return !powerCut;
}

int store() {
    return writeStorage(backing, *root);
}

// Counts an operation that changed what storage holds or will hold, and lets the write-back put
// what it will on storage before the power may be cut; the Nth is the last.
int changed(int result) {
    ++changes;
    if (writeBack.afterChange())
        if (const int failed = store(); failed != 0)
            std::fprintf(stderr, "powercut-fs: cannot write %s: %s\n", backing.c_str(),
                         std::strerror(-failed));
    if (changes == cutAfter) {
        cutByCount = true;
        cutThePower();
    }
    return result;
}

// Owned by whoever creates it, as on any file system.
NodePtr createdNode(mode_t mode, const std::string& target = {}) {
    const fuse_context* caller = fuse_get_context();
    return newNode(mode, caller->uid, caller->gid, target);
}

void* start(fuse_conn_info*, fuse_config* config) {
    // Every access reaches this file system, so every read sees what it holds.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->hard_remove = 1;
    config->use_ino = 1; // two names of one file show as one file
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
    // A clean unmount: everything reaches storage.
    syncTree(*root);
    if (const int result = store(); result != 0)
        std::fprintf(stderr, "powercut-fs: cannot write %s: %s\n", backing.c_str(),
                     std::strerror(-result));
}

int getAttributes(const char* path, struct stat* info, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    if (const int result = nodeOf(path, file, node); result != 0)
        return result;
    *info = {};
    info->st_ino = node->number;
    info->st_mode = node->attributes.mode;
    info->st_nlink = node->links;
    info->st_uid = node->attributes.owner;
    info->st_gid = node->attributes.group;
    info->st_rdev = node->device;
    info->st_size = static_cast<off_t>(node->data.size());
    info->st_blksize = 4096;
    info->st_blocks = static_cast<blkcnt_t>((node->data.size() + 511) / 512);
    info->st_atim = node->attributes.accessed;
    info->st_mtim = node->attributes.modified;
    info->st_ctim = node->changed;
    return 0;
}

int readLink(const char* path, char* target, std::size_t size) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    if (const int result = lookUp(root, path, node); result != 0)
        return result;
    if (!S_ISLNK(node->attributes.mode))
        return -EINVAL;
    const std::size_t length = std::min(node->data.size(), size - 1);
    std::memcpy(target, node->data.data(), length);
    target[length] = '\0';
    return 0;
}

int makeNode(const char* path, mode_t mode, dev_t device) {
    if (!poweredOn())
        return -EIO;
    const NodePtr node = createdNode(mode);
    node->device = device;
    return changed(addEntry(root, path, node));
}

int makeDirectory(const char* path, mode_t mode) {
    if (!poweredOn())
        return -EIO;
    return changed(addEntry(root, path, createdNode(S_IFDIR | (mode & 07777))));
}

int removeFile(const char* path) {
    if (!poweredOn())
        return -EIO;
    return changed(removeEntry(root, path, false));
}

int removeDirectory(const char* path) {
    if (!poweredOn())
        return -EIO;
    return changed(removeEntry(root, path, true));
}

int makeSymlink(const char* target, const char* path) {
    if (!poweredOn())
        return -EIO;
    return changed(addEntry(root, path, createdNode(S_IFLNK | 0777, target)));
}

int renameFile(const char* from, const char* to, unsigned int flags) {
    if (!poweredOn())
        return -EIO;
    return changed(renameEntry(root, from, to, flags));
}

int makeLink(const char* from, const char* to) {
    if (!poweredOn())
        return -EIO;
    return changed(linkEntry(root, from, to));
}

int changeMode(const char* path, mode_t mode, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    const int result = nodeOf(path, file, node);
    if (result == 0) {
        node->attributes.mode = (node->attributes.mode & S_IFMT) | (mode & 07777);
        touchAttributes(*node);
    }
    return changed(result);
}

int changeOwner(const char* path, uid_t owner, gid_t group, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    const int result = nodeOf(path, file, node);
    if (result == 0) {
        if (owner != static_cast<uid_t>(-1))
            node->attributes.owner = owner;
        if (group != static_cast<gid_t>(-1))
            node->attributes.group = group;
        touchAttributes(*node);
    }
    return changed(result);
}

void setTime(timespec& time, const timespec& requested) {
    if (requested.tv_nsec == UTIME_NOW)
        time = now();
    else if (requested.tv_nsec != UTIME_OMIT)
        time = requested;
}

int changeTimes(const char* path, const timespec times[2], fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    const int result = nodeOf(path, file, node);
    if (result == 0) {
        const timespec current[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        const timespec* requested = times ? times : current;
        setTime(node->attributes.accessed, requested[0]);
        setTime(node->attributes.modified, requested[1]);
        touchAttributes(*node);
    }
    return changed(result);
}

int resize(Node& node, std::size_t length) {
    if (node.isDirectory())
        return -EISDIR;
    if (!node.isRegular())
        return -EINVAL;
    if (length > largestFile)
        return -EFBIG;
    node.data.resize(length);
    touch(node);
    return 0;
}

int truncateFile(const char* path, off_t length, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    int result = nodeOf(path, file, node);
    if (result == 0)
        result = length < 0 ? -EINVAL : resize(*node, static_cast<std::size_t>(length));
    return changed(result);
}

int openFile(const char* path, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    if (const int result = lookUp(root, path, node); result != 0)
        return result;
    if (!(file->flags & O_TRUNC)) {
        openHandle(node, (file->flags & O_APPEND) != 0, file);
        return 0;
    }
    const int result = resize(*node, 0);
    if (result == 0)
        openHandle(node, (file->flags & O_APPEND) != 0, file);
    return changed(result);
}

int createFile(const char* path, mode_t mode, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    int result = lookUp(root, path, node);
    if (result == 0 && (file->flags & O_EXCL))
        result = -EEXIST;
    else if (result == 0 && (file->flags & O_TRUNC))
        result = resize(*node, 0);
    else if (result == -ENOENT)
        result = addEntry(root, path, node = createdNode(S_IFREG | (mode & 07777)));
    if (result == 0)
        openHandle(node, (file->flags & O_APPEND) != 0, file);
    return changed(result);
}

int readFile(const char*, char* buffer, std::size_t size, off_t at, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const std::string& data = handleOf(file)->node->data;
    const std::size_t from = static_cast<std::size_t>(at);
    if (at < 0 || from >= data.size())
        return 0;
    const std::size_t n = std::min(size, data.size() - from);
    std::memcpy(buffer, data.data() + from, n);
    return static_cast<int>(n);
}

int writeFile(const char*, const char* buffer, std::size_t size, off_t at, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    const Handle* handle = handleOf(file);
    Node& node = *handle->node;
    const std::size_t from = handle->append ? node.data.size() : static_cast<std::size_t>(at);
    if (at < 0 || from > largestFile || size > largestFile - from)
        return changed(-EFBIG);
    if (node.data.size() < from + size)
        node.data.resize(from + size);
    node.data.replace(from, size, buffer, size);
    touch(node);
    return changed(static_cast<int>(size));
}

int syncFile(const char*, int dataOnly, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    syncNode(*handleOf(file)->node, dataOnly != 0);
    return changed(store());
}

int releaseFile(const char*, fuse_file_info* file) {
    closeHandle(file);
    return 0;
}

int fileSystemStatus(const char*, struct statvfs* status) {
    if (!poweredOn())
        return -EIO;
    return statvfs(backing.c_str(), status) == 0 ? 0 : -errno;
}

int openDirectory(const char* path, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    if (const int result = lookUp(root, path, node); result != 0)
        return result;
    if (!node->isDirectory())
        return -ENOTDIR;
    openHandle(node, false, file);
    ++openDirectories;
    return 0;
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* file,
                  fuse_readdir_flags) {
    if (!poweredOn())
        return -EIO;
    NodePtr node;
    if (const int result = nodeOf(path, file, node); result != 0)
        return result;
    const auto none = static_cast<fuse_fill_dir_flags>(0);
    if (fill(buffer, ".", nullptr, 0, none) != 0 || fill(buffer, "..", nullptr, 0, none) != 0)
        return 0;
    for (const auto& [name, entry] : node->entries)
        if (fill(buffer, name.c_str(), nullptr, 0, none) != 0)
            break;
    return 0;
}

int syncDirectory(const char*, int dataOnly, fuse_file_info* file) {
    if (!poweredOn())
        return -EIO;
    Node& directory = *handleOf(file)->node;
    syncEntries(directory);
    syncNode(directory, dataOnly != 0);
    return changed(store());
}

int releaseDirectory(const char*, fuse_file_info* file) {
    closeHandle(file);
    --openDirectories;
    if (powerCut || cutRequested || stopRequested)
        endServing(false);
    return 0;
}

void requestCut(int) {
    const bool again = cutRequested || stopRequested;
    cutRequested = 1;
    endServing(again);
}

void requestStop(int) {
    const bool again = cutRequested || stopRequested;
    stopRequested = 1;
    endServing(again);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string report;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--cut-after" && i + 1 < argc)
            cutAfter = std::atol(argv[++i]);
        else if (argument == "--write-back" && i + 1 < argc && writeBack.choose(argv[i + 1]))
            ++i;
        else if (argument == "--report" && i + 1 < argc)
            report = argv[++i];
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr,
                     "usage: %s BACKING MOUNTPOINT [--cut-after N] "
                     "[--write-back none|all|random:SEED] [--report FILE]\n",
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
    std::string error;
    root = readStorage(backing, error);
    if (!root) {
        std::fprintf(stderr, "powercut-fs: %s\n", error.c_str());
        releaseEveryNode();
        return 1;
    }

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
    operations.opendir = openDirectory;
    operations.readdir = readDirectory;
    operations.fsyncdir = syncDirectory;
    operations.releasedir = releaseDirectory;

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
    // The kernel checks permissions against the modes and owners the tree holds.
    std::string foreground = "-f", single = "-s", option = "-o",
                options = "fsname=powercut,default_permissions";
    char* fuseArguments[] = {program.data(), mountpoint.data(), foreground.data(),
                             single.data(),  option.data(),     options.data()};
    const int status = fuse_main(6, fuseArguments, &operations, nullptr);
    for (Handle* handle : openHandles)
        delete handle;
    openHandles.clear();
    root.reset();
    releaseEveryNode();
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

#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace {

// Owns a descriptor. Only read-only and O_PATH descriptors are held here, so a failing
// close has nothing to report.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The descriptor given up goes with other.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0)
            close(fd_);
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // A path that reaches the opened file even after its own path has been mounted over.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

// Call right after the failing system call, before errno can change.
std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

Fd openPath(const std::string& path) {
    return Fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Like mkdir -p.
std::string makeDirs(const std::string& path) {
    std::string::size_type end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        const std::string prefix = path.substr(0, end);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return failure("cannot create " + prefix);
    }
    return {};
}

std::string writeFile(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure("cannot open " + path);
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
        const std::string message = failure("cannot write " + path);
        close(fd);
        return message;
    }
    if (static_cast<std::size_t>(written) != text.size()) {
        close(fd);
        return "cannot write " + path + ": short write";
    }
    if (close(fd) != 0)
        return failure("cannot write " + path);
    return {};
}

// Root gets a plain mount namespace. Anyone else (or root where that is refused) gets a user
// namespace too, mapping the caller's ids to themselves so permission checks are unchanged.
// Sets inUserNamespace accordingly.
std::string enterNamespace(bool& inUserNamespace) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    inUserNamespace = false;
    if (uid == 0 && unshare(CLONE_NEWNS) == 0)
        return {};
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failure("cannot create a private mount namespace") +
               " (needs root or unprivileged user namespaces)";
    inUserNamespace = true;
    if (auto error = writeFile("/proc/self/setgroups", "deny"); !error.empty())
        return error;
    const std::string uidMap = std::to_string(uid) + " " + std::to_string(uid) + " 1";
    if (auto error = writeFile("/proc/self/uid_map", uidMap); !error.empty())
        return error;
    const std::string gidMap = std::to_string(gid) + " " + std::to_string(gid) + " 1";
    return writeFile("/proc/self/gid_map", gidMap);
}

// The kernel ignores the file system type of a bind or propagation change; "none", as mount(8)
// passes, rather than null, which valgrind reports as an unreadable argument.
constexpr const char* noType = "none";

// shownSource names the source in messages when source is a /proc/self/fd path.
std::string bind(const std::string& source, const std::string& shownSource,
                 const std::string& target, unsigned long flags) {
    if (mount(source.c_str(), target.c_str(), noType, flags, nullptr) != 0)
        return failure("cannot bind " + shownSource + " onto " + target);
    return {};
}

std::string listDirectory(const Fd& dir, const std::string& shown,
                          std::vector<std::string>& names) {
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(dir.path().c_str()), &closedir);
    if (!stream)
        return failure("cannot list " + shown);
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                return failure("cannot list " + shown);
            return {};
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
}

// Recreates one top-level entry of the real /var (reachable through staged) on the tmpfs.
std::string mirrorVarEntry(const Fd& staged, const std::string& name) {
    const std::string target = "/var/" + name;
    const std::string source = staged.path() + "/" + name;
    struct stat info;
    if (fstatat(staged.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return failure("cannot inspect real " + target);
    if (S_ISLNK(info.st_mode)) {
        char link[PATH_MAX];
        const ssize_t length = readlinkat(staged.get(), name.c_str(), link, sizeof link);
        if (length < 0)
            return failure("cannot read link real " + target);
        if (static_cast<std::size_t>(length) == sizeof link)
            return "cannot read link real " + target + ": target too long";
        if (symlink(std::string(link, length).c_str(), target.c_str()) != 0)
            return failure("cannot create link " + target);
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        if (mkdir(target.c_str(), 0755) != 0)
            return failure("cannot create " + target);
        return bind(source, "real " + target, target, MS_BIND | MS_REC);
    }
    // Any other kind of file can be bound onto an empty regular file.
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure("cannot create " + target);
    if (close(fd) != 0)
        return failure("cannot create " + target);
    return bind(source, "real " + target, target, MS_BIND);
}

// The real /var has no kovrin and must not be changed, so /var is replaced by a tmpfs holding
// the real top-level entries plus kovrin. The real /var stays reachable through a staging
// bind mount while the tmpfs is filled in.
std::string rebuildVar(const std::string& root, const Fd& kovrin) {
    const std::string staging = root + "/.sandbox/var";
    if (auto error = makeDirs(staging); !error.empty())
        return error;
    struct stat var;
    if (stat("/var", &var) != 0)
        return failure("cannot inspect /var");
    if (auto error = bind("/var", "/var", staging, MS_BIND | MS_REC); !error.empty())
        return error;
    const Fd staged = openPath(staging);
    if (!staged.valid())
        return failure("cannot open " + staging);
    std::vector<std::string> names;
    if (auto error = listDirectory(staged, "/var", names); !error.empty())
        return error;

    std::ostringstream options;
    options << "size=1m,mode=" << std::oct << (var.st_mode & 07777);
    if (mount("tmpfs", "/var", "tmpfs", MS_NOSUID | MS_NODEV, options.str().c_str()) != 0)
        return failure("cannot mount a tmpfs on /var");
    for (const std::string& name : names)
        if (auto error = mirrorVarEntry(staged, name); !error.empty())
            return error;
    if (mkdir("/var/kovrin", 0755) != 0)
        return failure("cannot create /var/kovrin");
    if (auto error = bind(kovrin.path(), root + "/var/kovrin", "/var/kovrin", MS_BIND | MS_REC);
        !error.empty())
        return error;
    if (umount2(staged.path().c_str(), MNT_DETACH) != 0)
        return failure("cannot detach " + staging);
    return {};
}

std::string mountVar(const std::string& root, const Fd& kovrin) {
    struct stat info;
    if (lstat("/var/kovrin", &info) == 0)
        return bind(kovrin.path(), root + "/var/kovrin", "/var/kovrin", MS_BIND | MS_REC);
    if (errno != ENOENT)
        return failure("cannot inspect /var/kovrin");
    return rebuildVar(root, kovrin);
}

// Copies the regular file name from the directory from into the directory to, with its mode.
std::string copyFile(const Fd& from, const std::string& name, const std::string& to) {
    const std::string path = to + "/" + name;
    const Fd input(openat(from.get(), name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!input.valid() || fstat(input.get(), &info) != 0)
        return failure("cannot open " + path + " to copy it");
    const int output = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (output < 0)
        return failure("cannot create " + path + " on the tmpfs");
    auto fail = [&](const std::string& what) {
        const std::string message = failure(what);
        close(output);
        return message;
    };
    if (fchmod(output, info.st_mode & 07777) != 0)
        return fail("cannot set the mode of " + path);
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(input.get(), buffer, sizeof buffer);
        if (got < 0)
            return fail("cannot read " + path + " to copy it");
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(output, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0)
                return fail("cannot copy " + path + " onto the tmpfs");
            done += put;
        }
    }
    if (close(output) != 0)
        return failure("cannot copy " + path + " onto the tmpfs");
    return {};
}

// A tmpfs of the given size over its target, with the target's owner and mode and a copy of
// the regular files directly in it, which stay reachable through the directory opened first.
std::string mountTmpfs(const TmpfsMount& tmpfs) {
    const Fd covered = openPath(tmpfs.target);
    struct stat info;
    if (!covered.valid() || fstat(covered.get(), &info) != 0)
        return failure("cannot open tmpfs target " + tmpfs.target + " in the sandbox");
    std::vector<std::string> names;
    if (auto error = listDirectory(covered, tmpfs.target, names); !error.empty())
        return error;
    std::ostringstream options;
    options << "size=" << tmpfs.size << ",uid=" << info.st_uid << ",gid=" << info.st_gid
            << ",mode=" << std::oct << (info.st_mode & 07777);
    if (mount("tmpfs", tmpfs.target.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.str().c_str()) != 0)
        return failure("cannot mount a tmpfs of " + tmpfs.size + " on " + tmpfs.target);
    for (const std::string& name : names) {
        struct stat entry;
        if (fstatat(covered.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return failure("cannot inspect " + tmpfs.target + "/" + name);
        if (S_ISREG(entry.st_mode))
            if (auto error = copyFile(covered, name, tmpfs.target); !error.empty())
                return error;
    }
    return {};
}

// A mount as /proc/self/mountinfo lists it: whether it is read-only, and the other flags it is
// mounted with, which a remount must keep (in a user namespace the kernel refuses to drop
// them).
struct Mount {
    bool readOnly = false;
    unsigned long keptFlags = 0;
};

// mountinfo writes blanks and backslashes in paths as octal escapes such as \040.
std::string unescapeMountPath(const std::string& escaped) {
    std::string path;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 3 < escaped.size() &&
            escaped.find_first_not_of("01234567", i + 1) >= i + 4) {
            path += static_cast<char>(std::stoi(escaped.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += escaped[i];
        }
    }
    return path;
}

// One line of mountinfo: ID PARENT MAJOR:MINOR ROOT POINT OPTIONS ...
Mount parseMount(const std::string& line, std::string& point) {
    std::istringstream fields(line);
    std::string skipped, escapedPoint, options;
    fields >> skipped >> skipped >> skipped >> skipped >> escapedPoint >> options;
    point = unescapeMountPath(escapedPoint);
    Mount mount;
    static const std::pair<const char*, unsigned long> flagNames[] = {
        {"nosuid", MS_NOSUID},          {"nodev", MS_NODEV},       {"noexec", MS_NOEXEC},
        {"noatime", MS_NOATIME},        {"relatime", MS_RELATIME}, {"nodiratime", MS_NODIRATIME},
        {"nosymfollow", MS_NOSYMFOLLOW}};
    std::istringstream names(options);
    for (std::string name; std::getline(names, name, ',');) {
        mount.readOnly |= name == "ro";
        for (const auto& [flagName, flag] : flagNames)
            if (name == flagName)
                mount.keptFlags |= flag;
    }
    if (!(mount.keptFlags & (MS_NOATIME | MS_RELATIME)))
        mount.keptFlags |= MS_STRICTATIME;
    return mount;
}

// The mount seen at each mount point: of several mounted over one another there, the last.
std::string listMounts(std::map<std::string, Mount>& mounts) {
    std::ifstream mountinfo("/proc/self/mountinfo");
    for (std::string line, point; std::getline(mountinfo, line);) {
        const Mount mount = parseMount(line, point);
        mounts[point] = mount;
    }
    if (mounts.empty())
        return "cannot read /proc/self/mountinfo";
    return {};
}

// The mount of the given ID, the first field of its line.
std::string findMount(std::uint64_t id, Mount& mount) {
    std::ifstream mountinfo("/proc/self/mountinfo");
    for (std::string line, point; std::getline(mountinfo, line);)
        if (std::strtoull(line.c_str(), nullptr, 10) == id) {
            mount = parseMount(line, point);
            return {};
        }
    return "cannot find mount " + std::to_string(id) + " in /proc/self/mountinfo";
}

// Changes only this namespace's view of the mount, never the file system under it.
bool remounted(const std::string& point, const Mount& mount, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | MS_BIND | mount.keptFlags | (readOnly ? MS_RDONLY : 0);
    return ::mount(noType, point.c_str(), noType, flags, nullptr) == 0;
}

// A mount that its path does not reach (covered by a later one, or below a directory the caller
// may not enter) is left as it is: the commands reach it only from a working directory on it,
// which holdTheWorkingDirectory sees to.
std::string remount(const std::string& point, const Mount& mount, bool readOnly) {
    if (remounted(point, mount, readOnly) || errno == ENOENT || errno == EACCES || errno == EINVAL)
        return {};
    return failure("cannot make " + point + (readOnly ? " read-only" : " writable"));
}

bool isAtOrBelow(const std::string& path, const std::string& place) {
    return path.compare(0, place.size(), place) == 0 &&
           (path.size() == place.size() || place == "/" || path[place.size()] == '/');
}

// Whether path names the directory seen before the sandbox as sandboxDir: not when the
// sandbox's own /tmp or /var covers it.
bool isStill(const std::string& path, const struct stat& sandboxDir) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_dev == sandboxDir.st_dev &&
           info.st_ino == sandboxDir.st_ino;
}

// Commands see the machine read-only: only the sandbox's /tmp, its /var/kovrin, each tmpfs
// and the sandbox directory itself (where it is still seen at its own path) stay writable.
// The sandbox directory is bound onto itself, to be a mount of its own; then every mount is
// made read-only, and those places, with the mounts below them, writable again, unless they
// were read-only before.
std::string holdTheRestReadOnly(const std::string& absolute, const struct stat& sandboxDir,
                                const std::vector<TmpfsMount>& tmpfsMounts) {
    std::vector<std::string> writable = {"/tmp", "/var/kovrin"};
    for (const TmpfsMount& tmpfs : tmpfsMounts)
        writable.push_back(tmpfs.target);
    if (isStill(absolute, sandboxDir)) {
        if (auto error = bind(absolute, absolute, absolute, MS_BIND | MS_REC); !error.empty())
            return error;
        writable.push_back(absolute);
    }
    std::map<std::string, Mount> mounts;
    if (auto error = listMounts(mounts); !error.empty())
        return error;
    for (const auto& [point, mount] : mounts)
        if (auto error = remount(point, mount, true); !error.empty())
            return error;
    for (const auto& [point, mount] : mounts) {
        const bool inWritablePlace =
            std::any_of(writable.begin(), writable.end(),
                        [&](const std::string& place) { return isAtOrBelow(point, place); });
        if (inWritablePlace && !mount.readOnly)
            if (auto error = remount(point, mount, false); !error.empty())
                return error;
    }
    return {};
}

// Which mount the opened file is on, as /proc/self/mountinfo numbers it (read from its fdinfo,
// which an emulator passes on where its statx may not), and whether it is that mount's root.
bool whereMounted(const Fd& file, std::uint64_t& id, bool& isRoot) {
    struct statx info {};
    if (statx(file.get(), "", AT_EMPTY_PATH, 0, &info) != 0 ||
        !(info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return false;
    isRoot = info.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    std::ifstream fdinfo("/proc/self/fdinfo/" + std::to_string(file.get()));
    const std::string field = "mnt_id:";
    for (std::string line; std::getline(fdinfo, line);)
        if (line.compare(0, field.size(), field) == 0) {
            id = std::strtoull(line.c_str() + field.size(), nullptr, 10);
            return true;
        }
    return false;
}

// The root of the mount the working directory is on, reached by going up through "..", which
// works also where no path leads there (a directory above may not be entered). A directory on
// the way that another mount covers leads into that one instead: then nothing is returned.
Fd openWorkingDirectoryMountRoot() {
    Fd here(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::uint64_t id = 0;
    bool isRoot = false;
    if (!here.valid() || !whereMounted(here, id, isRoot))
        return Fd(-1);
    while (!isRoot) {
        Fd up(openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::uint64_t upId = 0;
        if (!up.valid() || !whereMounted(up, upId, isRoot) || upId != id)
            return Fd(-1);
        here = std::move(up);
    }
    return here;
}

// The working directory as the host was started in it, taken before the sandbox covers
// anything.
struct WorkingDirectory {
    std::string path; // empty where it has none
    Fd mountRoot;     // none where the way up to it was covered already
};

WorkingDirectory takeWorkingDirectory() {
    const std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), &std::free);
    return {path ? path.get() : "", openWorkingDirectoryMountRoot()};
}

// The working directory stays, as writable as its path is in the sandbox. Where its path still
// shows it, it is entered again through that path: in the sandbox directory a relative path
// then writes there. Elsewhere (under the machine's own /tmp, which the sandbox's covers) its
// mount is one of the machine's, which must be read-only like the rest even where no path
// reaches it any more; where it cannot be reached to be made so, the host does not go on.
std::string holdTheWorkingDirectory(const WorkingDirectory& started) {
    struct stat here;
    if (stat(".", &here) == 0 && isStill(started.path, here)) {
        if (chdir(started.path.c_str()) != 0)
            return failure("cannot enter the working directory " + started.path + " again");
        return {};
    }
    std::uint64_t id = 0;
    bool isRoot = false;
    if (started.mountRoot.valid() && whereMounted(started.mountRoot, id, isRoot)) {
        Mount mount;
        if (auto error = findMount(id, mount); !error.empty())
            return error;
        if (!mount.readOnly && !remounted(started.mountRoot.path(), mount, true))
            return failure("cannot make the mount of the working directory read-only");
        return {};
    }
    struct statvfs mount;
    if (statvfs(".", &mount) != 0)
        return failure("cannot inspect the working directory");
    if (!(mount.f_flag & ST_RDONLY))
        return "the working directory lies on a mount that the sandbox cannot reach to make "
               "read-only (another covered the way to it before the host started): start the "
               "host from another directory";
    return {};
}

// The descriptors the host was started with, or opened without close-on-exec, must not reach
// the commands: one open for writing would write past the sandbox. Standard input, output and
// error stay theirs. Nor may a command of the same user reopen the host's own descriptors
// through /proc/HOST/fd, as it could while the host is dumpable; a command's own program is
// dumpable again from its start.
std::string keepDescriptorsFromCommands() {
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        return failure("cannot make the inherited descriptors close-on-exec");
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return failure("cannot keep the host's descriptors from its commands");
    return {};
}

// Without this, the process would still bypass permission checks on files owned by its own
// uid, and programs it runs could regain capabilities.
std::string dropCapabilities() {
    for (int cap = 0; prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            return failure("cannot drop capability " + std::to_string(cap));
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)
        return failure("cannot clear ambient capabilities");
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capset, &header, data) != 0)
        return failure("cannot drop capabilities");
    return {};
}

} // namespace

std::string enterSandbox(const std::string& root, const std::vector<BindMount>& binds,
                         const std::vector<TmpfsMount>& tmpfsMounts) {
    if (root.empty())
        return "no sandbox directory given";
    if (auto error = makeDirs(root + "/tmp"); !error.empty())
        return error;
    if (auto error = makeDirs(root + "/var/kovrin"); !error.empty())
        return error;
    const std::unique_ptr<char, void (*)(void*)> resolved(realpath(root.c_str(), nullptr),
                                                          &std::free);
    if (!resolved)
        return failure("cannot resolve " + root);
    const std::string absolute = resolved.get();
    struct stat sandboxDir;
    if (stat(absolute.c_str(), &sandboxDir) != 0)
        return failure("cannot inspect " + absolute);

    bool inUserNamespace = false;
    if (auto error = enterNamespace(inUserNamespace); !error.empty())
        return error;
    if (mount(nullptr, "/", noType, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("cannot make mounts private");

    const WorkingDirectory workingDirectory = takeWorkingDirectory();
    // Every bind source is opened before anything is mounted, so paths that get covered (the
    // sandbox may well live under /tmp or /var) stay reachable. Not earlier: mount(2) only
    // accepts sources from the new namespace.
    const Fd tmp = openPath(absolute + "/tmp");
    if (!tmp.valid())
        return failure("cannot open " + absolute + "/tmp");
    const Fd kovrin = openPath(absolute + "/var/kovrin");
    if (!kovrin.valid())
        return failure("cannot open " + absolute + "/var/kovrin");
    std::vector<Fd> sources;
    for (const BindMount& bindMount : binds) {
        Fd source(open(bindMount.source.c_str(), O_PATH | O_CLOEXEC));
        if (!source.valid())
            return failure("cannot open bind source " + bindMount.source);
        sources.push_back(std::move(source));
    }
    // /var first: while it is rebuilt the sandbox directory must still be reachable by path.
    if (auto error = mountVar(absolute, kovrin); !error.empty())
        return error;
    if (auto error = bind(tmp.path(), absolute + "/tmp", "/tmp", MS_BIND | MS_REC); !error.empty())
        return error;
    for (const TmpfsMount& tmpfs : tmpfsMounts)
        if (auto error = mountTmpfs(tmpfs); !error.empty())
            return error;
    // Before the binds, so that what they bring in is read-only wherever they put it.
    if (auto error = holdTheRestReadOnly(absolute, sandboxDir, tmpfsMounts); !error.empty())
        return error;
    for (std::size_t i = 0; i < binds.size(); ++i) {
        struct stat info;
        if (stat(binds[i].target.c_str(), &info) != 0)
            return failure("cannot find bind target " + binds[i].target + " in the sandbox");
        if (auto error = bind(sources[i].path(), binds[i].source, binds[i].target, MS_BIND);
            !error.empty())
            return error;
    }
    if (auto error = holdTheWorkingDirectory(workingDirectory); !error.empty())
        return error;
    if (auto error = keepDescriptorsFromCommands(); !error.empty())
        return error;
    if (inUserNamespace)
        return dropCapabilities();
    return {};
}

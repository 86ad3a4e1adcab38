/*
 * Moves a file tree between the backing directory and memory. readStorage walks the directory with
 * lstat, builds a node for each entry with one node shared among hard links, and then marks the
 * whole tree as stored. writeStorage empties the directory and rebuilds it only from each node's
 * stored side (storedEntries, storedData, storedAttributes). Reading reports failure as a message
 * and writing as -errno, and the first failure stops either walk.
 */
#include "storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Hard links read in share one node: by the backing file's device and inode.
using SeenFiles = std::map<std::pair<dev_t, ino_t>, NodePtr>;
// Where each node was first written: its further names are links to that path.
using WrittenNodes = std::map<const Node*, std::string>;

int failure() {
    return -errno;
}

std::string describe(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// Appends the whole file to data and is true only when read reached end of file. errno is saved
// across close, so describe reports the read error rather than anything close set.
bool readFileData(const std::string& path, std::string& data) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<std::size_t>(n));
    const int error = errno;
    close(fd);
    errno = error;
    return n == 0;
}

// The buffer is one byte longer than the size lstat gave, and it is cut to the count readlink
// returned, since readlink adds no terminating zero.
bool readLinkTarget(const std::string& path, std::size_t length, std::string& target) {
    target.resize(length + 1);
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0)
        return false;
    target.resize(static_cast<std::size_t>(n));
    return true;
}

// errno is cleared first because readdir returns null both at the end and on error. Only a nonzero
// errno afterwards marks an error, and it is kept across closedir.
bool listNames(const std::string& directory, std::vector<std::string>& names) {
    DIR* stream = opendir(directory.c_str());
    if (!stream)
        return false;
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    closedir(stream);
    errno = error;
    return error == 0;
}

// Builds the node for path and, for a directory, its children depth first. A non-directory already
// seen under another name is returned as it is, so two names of one file become two entries of one
// node. On failure, error names the path and nullptr passes up to the top.
NodePtr readNode(const std::string& path, SeenFiles& seen, std::string& error) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        error = describe("inspect", path);
        return nullptr;
    }
    const auto identity = std::make_pair(info.st_dev, info.st_ino);
    if (!S_ISDIR(info.st_mode) && seen.count(identity))
        return seen[identity];
    std::string target;
    if (S_ISLNK(info.st_mode) &&
        !readLinkTarget(path, static_cast<std::size_t>(info.st_size), target)) {
        error = describe("read the link", path);
        return nullptr;
    }
    NodePtr node = newNode(info.st_mode, info.st_uid, info.st_gid, target);
    node->attributes.accessed = info.st_atim;
    node->attributes.modified = info.st_mtim;
    node->device = info.st_rdev;
    seen[identity] = node;
    if (S_ISREG(info.st_mode) && !readFileData(path, node->data)) {
        error = describe("read", path);
        return nullptr;
    }
    if (!S_ISDIR(info.st_mode))
        return node;
    std::vector<std::string> names;
    if (!listNames(path, names)) {
        error = describe("list", path);
        return nullptr;
    }
    for (const std::string& name : names) {
        NodePtr child = readNode(path + "/" + name, seen, error);
        if (!child)
            return nullptr;
        attach(*node, name, child);
    }
    return node;
}

// Removes every entry under directory but keeps the directory itself. Returns 0, or the negated
// error of the first entry that failed.
int removeContents(const std::string& directory) {
    std::vector<std::string> names;
    if (!listNames(directory, names))
        return failure();
    for (const std::string& name : names) {
        std::error_code failed;
        std::filesystem::remove_all(directory + "/" + name, failed);
        if (failed)
            return -failed.value();
    }
    return 0;
}

int writeFileData(const std::string& path, const std::string& data) {
    // O_EXCL fails if the name exists. The file starts at 0600 and receives its stored mode later
    // from applyAttributes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure();
    for (std::size_t at = 0; at < data.size();) {
        const ssize_t n = write(fd, data.data() + at, data.size() - at);
        if (n < 0) {
            const int error = failure();
            close(fd);
            return error;
        }
        at += static_cast<std::size_t>(n);
    }
    return close(fd) == 0 ? 0 : failure();
}

// Owner first: a change of owner clears the set-user-ID bit that the mode may then set.
int applyAttributes(const std::string& path, const Attributes& attributes) {
    const timespec times[2] = {attributes.accessed, attributes.modified};
    // Stops at the first failing call, whose errno becomes the result. chmod is skipped for
    // symbolic links because it would follow them, and masking with 07777 drops the file type
    // bits.
    const bool applied =
        lchown(path.c_str(), attributes.owner, attributes.group) == 0 &&
        (S_ISLNK(attributes.mode) || chmod(path.c_str(), attributes.mode & 07777) == 0) &&
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    return applied ? 0 : failure();
}

int writeEntries(const std::string& path, const Node& directory, WrittenNodes& written);

int writeNode(const std::string& path, const Node& node, WrittenNodes& written) {
    const auto first = written.find(&node);
    if (first != written.end()) {
        // A directory has one name on storage, the first written; a file gets a hard link.
        if (node.isDirectory())
            return 0;
        // A hard link shares the inode, so the attributes set at the first path also hold here.
        return link(first->second.c_str(), path.c_str()) == 0 ? 0 : failure();
    }
    // The path is recorded before writing, so any later name of this node becomes a link instead
    // of a second copy.
    written[&node] = path;
    const mode_t kind = node.storedAttributes.mode & S_IFMT;
    int result;
    // A directory is made at 0700 so its entries can be created inside it. Other kinds, such as
    // devices and fifos, go through mknod with the stored device number.
    if (kind == S_IFDIR)
        result = mkdir(path.c_str(), 0700) == 0 ? writeEntries(path, node, written) : failure();
    else if (kind == S_IFREG)
        result = writeFileData(path, node.storedData);
    else if (kind == S_IFLNK)
        result = symlink(node.storedData.c_str(), path.c_str()) == 0 ? 0 : failure();
    else
        result = mknod(path.c_str(), kind | 0600, node.device) == 0 ? 0 : failure();
    // Attributes are applied after the contents, so writing the entries cannot change a
    // directory's modification time afterwards.
    return result != 0 ? result : applyAttributes(path, node.storedAttributes);
}

int writeEntries(const std::string& path, const Node& directory, WrittenNodes& written) {
    for (const auto& [name, node] : directory.storedEntries)
        if (const int result = writeNode(path + "/" + name, *node, written); result != 0)
            return result;
    return 0;
}

} // namespace

NodePtr readStorage(const std::string& backing, std::string& error) {
    SeenFiles seen;
    NodePtr root = readNode(backing, seen, error);
    if (!root)
        return nullptr;
    if (!root->isDirectory()) {
        error = backing + " is not a directory";
        return nullptr;
    }
    root->links += 2; // its own "." and its name in the directory above
    syncTree(*root);
    return root;
}

int writeStorage(const std::string& backing, const Node& root) {
    if (const int result = removeContents(backing); result != 0)
        return result;
    // The root counts as already written at backing, so a node that reaches the root again is not
    // made a second time. Its attributes come last, after all of its entries.
    WrittenNodes written{{&root, backing}};
    if (const int result = writeEntries(backing, root, written); result != 0)
        return result;
    return applyAttributes(backing, root.storedAttributes);
}

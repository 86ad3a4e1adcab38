// The file tree of the power-cut file system, held in memory. Every node carries two states:
// what readers see, and what storage holds, which is all that survives a power cut.
//
// What reaches storage, and when, at the least:
// - a file's data, mode, owner and times: when the file is synced (fdatasync: its data only);
// - a directory's entries (creates, links, renames, unlinks, mkdir, rmdir, mknod, symlinks):
//   when the directory is synced, never with a sync of the file they name. A name is on
//   storage once its directory is, so a new file or directory needs its parent synced too;
// - a node whose name reaches storage before the node was ever synced is as it was created:
//   its mode and owner then, no data, no entries.
// This is the least that POSIX promises. Anything not synced may reach storage too, at any
// moment and in any order, as a file system writes dirty state back when it likes: how much of
// it does is the write-back's choice (writeback.h), from nothing to everything. A program passes
// on this tree only if it holds at every cut under each of them. Journaling file systems often
// store more at a sync (a sync of a new file commonly stores its name too), but not every one
// does, and none promises it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Attributes {
    mode_t mode; // the kind of file and its permissions
    uid_t owner;
    gid_t group;
    timespec accessed;
    timespec modified;
};

struct Node;
using NodePtr = std::shared_ptr<Node>;
using Entries = std::map<std::string, NodePtr>;

struct Node {
    explicit Node(const Attributes& created);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    bool isDirectory() const { return S_ISDIR(attributes.mode); }
    bool isRegular() const { return S_ISREG(attributes.mode); }

    const ino_t number;
    Attributes attributes;
    Attributes storedAttributes;
    std::string data; // a regular file's contents, a symbolic link's target
    std::string storedData;
    dev_t device = 0; // a device node's number
    nlink_t links = 0;
    timespec changed;
    Entries entries; // a directory's, by name
    Entries storedEntries;
};

// A node as created now: with the given mode, owner and, for a symbolic link, target.
NodePtr newNode(mode_t mode, uid_t owner, gid_t group, const std::string& target = {});

// The node at an absolute path of readers' view, or -errno.
int lookUp(const NodePtr& root, const std::string& path, NodePtr& found);

// The namespace operations; each returns 0 or -errno.
int addEntry(const NodePtr& root, const std::string& path, const NodePtr& node);
int removeEntry(const NodePtr& root, const std::string& path, bool directory);
int renameEntry(const NodePtr& root, const std::string& from, const std::string& to,
                unsigned int flags);
int linkEntry(const NodePtr& root, const std::string& from, const std::string& to);

// Adds an entry without any check, for a tree being read in.
void attach(Node& directory, const std::string& name, const NodePtr& node);

// A change to a node's data or entries, for its times.
void touch(Node& node);
void touchAttributes(Node& node);
timespec now();

// Put a node's state on storage, as a sync of it does: its data (and, unless dataOnly, its
// attributes), and a directory's entries.
void syncNode(Node& node, bool dataOnly);
void syncEntries(Node& directory);
// Puts everything readers see on storage, as a clean unmount does.
void syncTree(Node& root);

// Every node alive, in the order they were made: in the tree, held open, or held only by a
// stored entry.
std::vector<NodePtr> everyLiveNode();

// Frees every node, even those only a stored entry of another unreachable node holds.
void releaseEveryNode();

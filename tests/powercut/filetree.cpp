/*
 * Keeps the in-memory tree's namespace and its two states: the fields readers see, and stored
 * copies that only the sync functions update. Each lookup walks the readers' entries from the
 * root. The namespace operations check for their POSIX errors before they change anything, and
 * keep link counts in step through attach and detach and the times through touch and
 * touchAttributes. Nodes are shared pointers, and a registry of weak pointers lets
 * releaseEveryNode break circles that stored entries can form.
 */
#include "filetree.h"

#include <algorithm>
#include <cerrno>
#include <cstdio> // RENAME_NOREPLACE
#include <utility>
#include <vector>

namespace {

// Only ever grows, so each node gets its own inode number; Node's pre-increment makes the first
// one 1.
ino_t lastNumber = 0;
// Every node alive, for releaseEveryNode: stored entries can hold nodes in a circle (a
// directory moved below one it held, both since removed) that nothing else reaches.
std::map<ino_t, std::weak_ptr<Node>> everyNode;

// An absolute path split into its parent's path and its last name; "/" has no name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    // "/a/b" splits into "/a" and "b", "/a" into "/" and "a", and "/" into "/" and an empty name.
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"/", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The directory that would hold path's last name, and that name.
int lookUpParent(const NodePtr& root, const std::string& path, NodePtr& parent, std::string& name) {
    const auto [parentPath, last] = splitPath(path);
    if (last.empty())
        return -EBUSY; // the root has no entry of its own
    const int result = lookUp(root, parentPath, parent);
    if (result != 0)
        return result;
    if (!parent->isDirectory())
        return -ENOTDIR;
    name = last;
    return 0;
}

// The links a node's entry in a directory stands for: its name, and a directory's "..".
void countEntry(Node& directory, Node& node, int sign) {
    // The cast through long lets a sign of -1 subtract from the unsigned count. A directory's
    // entry adds two links to itself (its name and its ".") and one to its parent (its ".."), so a
    // new empty directory in "/" gets 2 links and raises "/" by one.
    node.links = static_cast<nlink_t>(static_cast<long>(node.links) + sign);
    if (node.isDirectory()) {
        node.links = static_cast<nlink_t>(static_cast<long>(node.links) + sign); // its "."
        directory.links = static_cast<nlink_t>(static_cast<long>(directory.links) + sign);
    }
}

void detach(Node& directory, Entries::iterator entry) {
    countEntry(directory, *entry->second, -1);
    // The node's change time moves because its link count did.
    touchAttributes(*entry->second);
    directory.entries.erase(entry);
    touch(directory);
}

bool isWithin(const std::string& path, const std::string& directory) {
    return path.compare(0, directory.size(), directory) == 0 && path.size() > directory.size() &&
           path[directory.size()] == '/';
}

} // namespace

Node::Node(const Attributes& created)
    : number(++lastNumber), attributes(created), storedAttributes(created), changed(now()) {}

Node::~Node() {
    everyNode.erase(number);
}

NodePtr newNode(mode_t mode, uid_t owner, gid_t group, const std::string& target) {
    const timespec created = now();
    NodePtr node = std::make_shared<Node>(Attributes{mode, owner, group, created, created});
    node->data = node->storedData = target;
    everyNode[node->number] = node;
    return node;
}

int lookUp(const NodePtr& root, const std::string& path, NodePtr& found) {
    NodePtr node = root;
    for (std::string::size_type at = 0; at < path.size();) {
        const std::string::size_type end = std::min(path.find('/', at), path.size());
        // Empty names from doubled or trailing slashes are skipped, so "//a/" finds the node at
        // "/a", and "" or "/" finds the root.
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty())
            continue;
        if (!node->isDirectory())
            return -ENOTDIR;
        const auto entry = node->entries.find(name);
        if (entry == node->entries.end())
            return -ENOENT;
        node = entry->second;
    }
    found = node;
    return 0;
}

int addEntry(const NodePtr& root, const std::string& path, const NodePtr& node) {
    NodePtr parent;
    std::string name;
    if (const int result = lookUpParent(root, path, parent, name); result != 0)
        return result;
    if (parent->entries.count(name))
        return -EEXIST;
    attach(*parent, name, node);
    touch(*parent);
    return 0;
}

int removeEntry(const NodePtr& root, const std::string& path, bool directory) {
    NodePtr parent;
    std::string name;
    if (const int result = lookUpParent(root, path, parent, name); result != 0)
        return result;
    const auto entry = parent->entries.find(name);
    if (entry == parent->entries.end())
        return -ENOENT;
    const Node& node = *entry->second;
    if (directory && !node.isDirectory())
        return -ENOTDIR;
    if (!directory && node.isDirectory())
        return -EISDIR;
    if (directory && !node.entries.empty())
        return -ENOTEMPTY;
    detach(*parent, entry);
    return 0;
}

int renameEntry(const NodePtr& root, const std::string& from, const std::string& to,
                unsigned int flags) {
    if (flags & ~static_cast<unsigned int>(RENAME_NOREPLACE))
        return -EINVAL; // no exchange, no whiteouts: a plain journaling file system's set
    NodePtr fromParent, toParent;
    std::string fromName, toName;
    if (const int result = lookUpParent(root, from, fromParent, fromName); result != 0)
        return result;
    if (const int result = lookUpParent(root, to, toParent, toName); result != 0)
        return result;
    const auto source = fromParent->entries.find(fromName);
    if (source == fromParent->entries.end())
        return -ENOENT;
    const NodePtr node = source->second;
    // A directory moved below itself would be cut off from the tree: "/a" to "/a/b" is refused,
    // while "/ab" is not within "/a", since the next character must be a slash.
    if (node->isDirectory() && isWithin(to, from))
        return -EINVAL;
    const auto target = toParent->entries.find(toName);
    if (target != toParent->entries.end()) {
        if (flags & RENAME_NOREPLACE)
            return -EEXIST;
        const Node& replaced = *target->second;
        if (&replaced == node.get())
            return 0; // two names of one file: nothing to do
        if (node->isDirectory() && !replaced.isDirectory())
            return -ENOTDIR;
        if (!node->isDirectory() && replaced.isDirectory())
            return -EISDIR;
        if (replaced.isDirectory() && !replaced.entries.empty())
            return -ENOTEMPTY;
        // The replaced node loses its name first; it stays alive while an open handle or a stored
        // entry still holds it.
        detach(*toParent, target);
    }
    // Detach lowers the counts and attach raises them, so a move within one directory leaves them
    // as they were, and a move between directories shifts a moved directory's ".." link from the
    // old parent to the new.
    detach(*fromParent, fromParent->entries.find(fromName));
    attach(*toParent, toName, node);
    touch(*toParent);
    return 0;
}

int linkEntry(const NodePtr& root, const std::string& from, const std::string& to) {
    NodePtr node;
    if (const int result = lookUp(root, from, node); result != 0)
        return result;
    if (node->isDirectory())
        return -EPERM;
    if (const int result = addEntry(root, to, node); result != 0)
        return result;
    touchAttributes(*node);
    return 0;
}

void attach(Node& directory, const std::string& name, const NodePtr& node) {
    directory.entries[name] = node;
    countEntry(directory, *node, +1);
}

timespec now() {
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return time;
}

void touch(Node& node) {
    node.attributes.modified = node.changed = now();
}

void touchAttributes(Node& node) {
    node.changed = now();
}

void syncNode(Node& node, bool dataOnly) {
    // Data is stored on every sync, attributes only on a full one, as with fdatasync.
    node.storedData = node.data;
    if (!dataOnly)
        node.storedAttributes = node.attributes;
}

void syncEntries(Node& directory) {
    // Only the map is copied: the nodes it names are shared, so what their own stored fields hold
    // still waits for their own sync.
    directory.storedEntries = directory.entries;
}

void syncTree(Node& root) {
    syncNode(root, false);
    if (!root.isDirectory())
        return;
    syncEntries(root);
    for (const auto& [name, node] : root.entries)
        syncTree(*node);
}

std::vector<NodePtr> everyLiveNode() {
    std::vector<NodePtr> alive;
    for (const auto& [number, node] : everyNode)
        if (NodePtr held = node.lock())
            alive.push_back(held);
    return alive;
}

void releaseEveryNode() {
    // The nodes are collected first, because clearing entries may destroy nodes, whose destructors
    // erase from everyNode. Clearing both maps drops every node's hold on the others, so a circle
    // held only by stored entries goes once the vector does.
    for (const NodePtr& node : everyLiveNode()) {
        node->entries.clear();
        node->storedEntries.clear();
    }
}

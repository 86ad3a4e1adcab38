/*
 * Decides which parts of the nodes' live state are copied into their stored state after each
 * change. choose sets the mode and seeds the generator. afterChange then runs writeBack on each
 * live node, which copies each differing piece (file data, attributes, directory entries) when
 * chance allows.
 */
#include "writeback.h"

#include <algorithm>
#include <vector>

namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameAttributes(const Attributes& a, const Attributes& b) {
    return a.mode == b.mode && a.owner == b.owner && a.group == b.group &&
           sameTime(a.accessed, b.accessed) && sameTime(a.modified, b.modified);
}

// How many bytes at the start of the file storage already holds as readers see them.
std::size_t agreedLength(const Node& node) {
    // Example: data "abcdef" and stored "abXY" agree on 2 bytes, so the random end falls in 2..6.
    // With data "ab" and stored "abcd", the end is exactly 2, which truncates the stored file.
    const auto [seen, stored] = std::mismatch(node.data.begin(), node.data.end(),
                                              node.storedData.begin(), node.storedData.end());
    return static_cast<std::size_t>(seen - node.data.begin());
}

} // namespace

bool WriteBack::choose(const std::string& mode) {
    const std::string randomPrefix = "random:";
    if (mode == "none" || mode == "all") {
        mode_ = mode == "none" ? Mode::none : Mode::all;
        return true;
    }
    if (mode.compare(0, randomPrefix.size(), randomPrefix) != 0)
        return false;
    const std::string seed = mode.substr(randomPrefix.size());
    // Only a nonempty run of digits is accepted. When false is returned, the mode stays as it was.
    if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos)
        return false;
    mode_ = Mode::random;
    random_.seed(std::stoull(seed));
    return true;
}

bool WriteBack::chance() {
    // In random mode each call draws once, and only for a piece that differs, so a given seed
    // yields one sequence of write-backs for one sequence of changes.
    return mode_ == Mode::all || (mode_ == Mode::random && random_() % 2 == 0);
}

bool WriteBack::writeBack(Node& node) {
    bool wrote = false;
    if (node.isRegular() && node.data != node.storedData && chance()) {
        std::size_t end = node.data.size();
        if (mode_ == Mode::random)
            end = std::uniform_int_distribution<std::size_t>(agreedLength(node), end)(random_);
        node.storedData = node.data.substr(0, end);
        wrote = true;
    }
    if (!sameAttributes(node.attributes, node.storedAttributes) && chance()) {
        node.storedAttributes = node.attributes;
        wrote = true;
    }
    if (node.isDirectory() && node.entries != node.storedEntries && chance()) {
        node.storedEntries = node.entries;
        wrote = true;
    }
    return wrote;
}

bool WriteBack::afterChange() {
    if (mode_ == Mode::none)
        return false;
    bool wrote = false;
    for (const NodePtr& node : everyLiveNode())
        wrote = writeBack(*node) || wrote;
    return wrote;
}

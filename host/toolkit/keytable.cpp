#include "keytable.h"

#include <algorithm>
#include <cstddef>

#include "text.h"

namespace keytable {

namespace {

// Names in hints are short: a long button text or entry is cut, with a mark.
constexpr std::size_t nameLimit = 24;

} // namespace

// A shared hint lists its keys in the order of their codes: up before down.
void addHint(std::vector<render::KeyHint>& hints, eKeyCode key, std::string action) {
    if (!hints.empty() && hints.back().action == action) {
        std::vector<eKeyCode>& keys = hints.back().keys;
        keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
        return;
    }
    hints.push_back({{key}, std::move(action)});
}

std::string quotedName(std::string_view name) {
    std::string shown = text::visible(name, nameLimit);
    if (text::visible(name, nameLimit + 1) != shown)
        shown += "...";
    return '"' + shown + '"';
}

} // namespace keytable

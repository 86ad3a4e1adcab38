#pragma once
// A widget kind's keys: one table says, for each key the widget takes, when it acts, what it
// does and what a key hint says of it. keyDown and the key hints both read the table, so what
// the hints say is what the keys do.

#include <string>
#include <string_view>
#include <vector>

#include "erckey.h"
#include "screenmodel.h"

// Which line of the key hints a key is on. A window hands a key to its focused widget after
// its window keys and before its focus steps.
enum class KeyGroup { widget, window, focusStep };

template <class Widget> struct KeyRule {
    eKeyCode key;
    KeyGroup group;
    // Whether the key does something in widget now. When it does not, keyDown passes the key
    // on and no hint names it.
    bool (*acts)(const Widget& widget, eKeyCode key);
    void (*act)(Widget& widget, const eRCKey& key);
    // What the key does, as a hint says it.
    std::string (*hint)(const Widget& widget, eKeyCode key);
};

namespace keytable {

// Does what key does in widget if it acts now, and says whether it did; only the rules of
// group count.
template <class Rules, class Widget>
bool press(const Rules& rules, Widget& widget, const eRCKey& key, KeyGroup group) {
    for (const auto& rule : rules)
        if (rule.key == key.code && rule.group == group && rule.acts(widget, key.code)) {
            rule.act(widget, key);
            return true;
        }
    return false;
}

// Whether key acts in widget now.
template <class Rules, class Widget>
bool acts(const Rules& rules, const Widget& widget, eKeyCode key) {
    for (const auto& rule : rules)
        if (rule.key == key && rule.acts(widget, key))
            return true;
    return false;
}

// Adds to hints that key does action: keys that do the same one after the other share one
// hint.
void addHint(std::vector<render::KeyHint>& hints, eKeyCode key, std::string action);

// Adds to hints the hint of each key of group that acts in widget now.
template <class Rules, class Widget>
void addHints(const Rules& rules, const Widget& widget, KeyGroup group,
              std::vector<render::KeyHint>& hints) {
    for (const auto& rule : rules)
        if (rule.group == group && rule.acts(widget, rule.key))
            addHint(hints, rule.key, rule.hint(widget, rule.key));
}

// For a key that acts whatever the widget's state.
template <class Widget> bool always(const Widget&, eKeyCode) {
    return true;
}

// A name in a hint, quoted: a long one is cut, with a mark.
std::string quotedName(std::string_view name);

} // namespace keytable

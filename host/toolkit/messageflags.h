#pragma once
// What a message box's flags select in this toolkit.

namespace messageflags {

constexpr int okButton = 1;
constexpr int errorIcon = 128;

} // namespace messageflags

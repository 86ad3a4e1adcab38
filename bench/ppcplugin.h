#pragma once
// The benchmark's size operand: the plug-in as built for the box, stripped.

#include <optional>
#include <string>

// The size in bytes of the file at path, when it is a 32-bit big-endian PowerPC ELF shared
// object without a symbol table; otherwise nothing, and error says what it is not.
std::optional<long long> strippedPpcPluginSize(const std::string& path, std::string& error);

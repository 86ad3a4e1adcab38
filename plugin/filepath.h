#pragma once
// The file a path really names, and the directory it stands in.

#include <string>

// The file that path names once every link is followed, into real; false when it dangles or
// is missing.
bool realFileOf(const std::string& path, std::string& real);

// The directory part of path: "." for a bare name, "/" for a name in the root.
std::string directoryOf(const std::string& path);

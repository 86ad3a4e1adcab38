#pragma once
// Putting a change on storage, so that it survives a power cut: only the file or directory
// changed, never the whole system, which may be writing a recording at the time. A sync that
// fails says so on standard error.

#include <string>

// Flushes the data of the file at path.
bool syncFile(const std::string& path);
// Flushes the entries of the directory at path, so a new name, a rename or a removal in it
// survives. A file system that keeps no entries of its own to flush counts as synced.
bool syncDirectory(const std::string& path);

#pragma once
// A FILE* reading from a string, for the unit tests and the fuzz targets of the readers.

#include <cstdio>
#include <string>

// Reads content; nullptr when it cannot be opened. The returned file must be closed with
// std::fclose, and the buffer must outlive it.
inline std::FILE* openMemory(std::string& buffer) {
    // fmemopen refuses an empty buffer, /dev/null reads the same.
    return buffer.empty() ? std::fopen("/dev/null", "rb")
                          : fmemopen(buffer.data(), buffer.size(), "rb");
}

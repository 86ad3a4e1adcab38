#pragma once
// A FILE* reading from a string, for the unit tests and the fuzz targets of the readers.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// Reads content; nullptr when it cannot be opened. The returned file must be closed with
// std::fclose, and the buffer must outlive it.
inline std::FILE* openMemory(std::string& buffer) {
    // fmemopen refuses an empty buffer, /dev/null reads the same.
    return buffer.empty() ? std::fopen("/dev/null", "rb")
                          : fmemopen(buffer.data(), buffer.size(), "rb");
}

// Runs reading on content held in memory, as a file, and gives what it returns.
template <class Reading> auto withFile(std::string content, Reading reading) {
    std::FILE* file = openMemory(content);
    if (!file)
        throw std::runtime_error("cannot open the content as a file");
    const auto result = reading(file);
    std::fclose(file);
    return result;
}

// What one of the plug-in's readers (next into a string until false, then wasCut) gives for
// content, with its two limits: every string in order, and whether it stopped at a limit.
struct ReadAll {
    std::vector<std::string> items;
    bool cut;
};

template <class Reader>
ReadAll readAllWith(const std::string& content, std::size_t limit, std::size_t lineLimit) {
    return withFile(content, [&](std::FILE* file) {
        Reader reader(file, limit, lineLimit);
        ReadAll read{{}, false};
        std::string item;
        while (reader.next(item))
            read.items.push_back(item);
        read.cut = reader.wasCut();
        return read;
    });
}

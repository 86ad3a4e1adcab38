// The command file readers. For any bytes: the list's entries are the file's lines, split only
// at line feeds (a last line may lack its own, an empty file has none), each stopping at its
// first NUL, as far as the limits reach (a line takes its bytes and its line feed, if it has
// one), and cut exactly when lines are left past them; the delete filter's preview counts every
// line but those equal to the first entry, each with a line feed, and tells whether a NUL is
// anywhere; and each line is found as a whole line from its own start.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commandlist.h"
#include "deletecommand.h"
#include "memoryfile.h"
#include "property.h"
#include "savecommand.h"

namespace {

std::vector<std::string_view> linesOf(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        lines.push_back(content.substr(0, end));
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the limits, small enough to be reached.
    const std::size_t maxLines = data[0] % 8;
    const std::size_t maxBytes = data[1] * 4u;
    std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string_view> lines = linesOf(content);

    std::vector<std::string> entries;
    bool cut = false;
    std::FILE* file = openMemory(content);
    requireCall(file != nullptr, "opening the input");
    {
        CommandListReader reader(file, maxBytes, maxLines);
        std::string command;
        while (reader.next(command))
            entries.push_back(command);
        cut = reader.wasCut();
    }
    std::fclose(file);
    // The bytes a line takes of the file: its line feed too, which a last line may lack.
    const auto bytesOf = [&](std::size_t line) {
        const bool unterminated = line + 1 == lines.size() && content.back() != '\n';
        return lines[line].size() + (unterminated ? 0 : 1);
    };
    std::size_t fitting = 0;
    for (std::size_t used = 0;
         fitting < lines.size() && fitting < maxLines && used + bytesOf(fitting) <= maxBytes;
         ++fitting)
        used += bytesOf(fitting);
    require(entries.size() == fitting, "one entry per line, as far as the limits reach");
    require(cut == (fitting < lines.size()), "cut exactly when lines are left");
    for (std::size_t i = 0; i < entries.size(); ++i)
        require(entries[i] == lines[i].substr(0, lines[i].find('\0')),
                "each entry is its line up to the first NUL");

    const std::string removed = lines.empty() ? std::string() : std::string(lines.front());
    std::uint64_t kept = 0, dropped = 0;
    for (std::string_view line : lines) {
        if (line == removed)
            ++dropped;
        else
            kept += line.size() + 1;
    }
    file = openMemory(content);
    requireCall(file != nullptr, "opening the input again");
    const FilterPreview preview = previewFilter(file, content.size(), removed);
    std::fclose(file);
    require(preview.length == kept && preview.linesRemoved == dropped, "the filter's preview");
    require(preview.holdsNul == (content.find('\0') != std::string::npos), "a NUL anywhere");

    std::size_t start = 0;
    for (std::string_view line : lines) {
        const bool ended = start + line.size() < content.size();
        file = openMemory(content);
        requireCall(file != nullptr, "opening the input for a line");
        require(holdsLineFrom(file, static_cast<off_t>(start), static_cast<off_t>(content.size()),
                              std::string(line)) ||
                    !ended,
                "each line ended by a line feed is found from its start");
        std::fclose(file);
        start += line.size() + 1;
    }
    return 0;
}

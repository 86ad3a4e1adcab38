#include "saverecord.h"

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <cstdio>

#include "constants.h"
#include "regularfile.h"

namespace {

// The record's first line, so that nothing else found at its path is taken for one. Then come the
// file's length before the save and the number of bytes added, a line each, and those bytes: a
// record cut short holds fewer than it says.
const char* const recordHeading = "morvane save record\n";

// A record holds at most a command line's worth of bytes; a file longer than this is none.
const std::size_t largestRecord = 1u << 20;

// A number in decimal digits: the printf family would set a newer C library floor on the box.
std::string decimal(uint64_t number) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + number % 10));
        number /= 10;
    } while (number != 0);
    return digits;
}

bool writeAll(int fd, const std::string& bytes) {
    for (std::string::size_type done = 0; done < bytes.size();) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += static_cast<std::string::size_type>(written);
    }
    return true;
}

bool syncDirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// The decimal number in text from at up to a line feed, and where the next line begins.
bool readNumber(const std::string& text, std::string::size_type& at, uint64_t& number) {
    const std::string::size_type end = text.find('\n', at);
    if (end == std::string::npos || end == at || end - at > 18)
        return false; // 18 digits fit in any off_t
    number = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    ++at;
    return true;
}

} // namespace

std::string saveRecordPathFor(const std::string& realFile) {
    return realFile + saveRecordSuffix;
}

bool writeSaveRecord(const std::string& path, const SaveRecord& record) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string content = recordHeading + decimal(static_cast<uint64_t>(record.length)) +
                                "\n" + decimal(record.added.size()) + "\n" + record.added;
    const bool stored = writeAll(fd, content) && fsync(fd) == 0;
    if (close(fd) == 0 && stored && syncDirectoryOf(path))
        return true;
    unlink(path.c_str());
    return false;
}

bool readSaveRecord(const std::string& path, SaveRecord& record) {
    std::FILE* file = openRegularFile(path.c_str(), refuseLink);
    if (!file)
        return false;
    std::string content;
    char block[8192];
    std::size_t n;
    while (content.size() <= largestRecord && (n = std::fread(block, 1, sizeof block, file)) > 0)
        content.append(block, n);
    std::fclose(file);
    const std::string heading = recordHeading;
    std::string::size_type at = heading.size();
    uint64_t length, count;
    if (content.size() > largestRecord || content.compare(0, at, heading) != 0 ||
        !readNumber(content, at, length) || !readNumber(content, at, count) ||
        content.size() - at != count)
        return false;
    record.length = static_cast<off_t>(length);
    record.added.assign(content.c_str() + at, content.size() - at);
    return true;
}

#include "savecommand.h"

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <algorithm>

#include "commandrunner.h"
#include "constants.h"
#include "deletecommand.h"
#include "diagnostic.h"
#include "filepath.h"
#include "filestatus.h"
#include "filesync.h"
#include "linepieces.h"
#include "regularfile.h"
#include "scratchpath.h"
#include "shellwords.h"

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

SaveOutcome notSaved(const std::string& diagnostic) {
    SaveOutcome outcome = {false, diagnostic};
    return outcome;
}

// Whether the text stands as a whole line past the first length bytes of the file at path, read
// as far as the file reaches now: the append has ended, and another writer may go on.
bool holdsLineAfter(const char* path, off_t length, const std::string& text) {
    std::FILE* file = openRegularFile(path);
    if (!file)
        return false;
    FileStatus now;
    const bool holds = statusOf(fileno(file), now) &&
                       holdsLineFrom(file, length, static_cast<off_t>(now.size), text);
    std::fclose(file);
    return holds;
}

// Runs the append; the diagnostic when the line is not in the file, on storage, after it.
std::string appendFailure(const AppendCommand& append, const Paths& paths, off_t length,
                          const std::string& text) {
    if (runCommand(append.line) != 0)
        return diagnose("the append failed; nothing saved");
    if (!holdsLineAfter(paths.commandFile.c_str(), length, text))
        return diagnose("the appended line is not in the command file; nothing saved");
    if (!syncFile(paths.commandFile))
        return "cannot sync " + paths.commandFile;
    return std::string();
}

// Whether the bytes of the file at offset from, to its end at offset to, are the first bytes
// of added.
bool holdsStartOf(int fd, off_t from, off_t to, const std::string& added) {
    const std::size_t grown = static_cast<std::size_t>(to - from);
    if (grown > added.size())
        return false;
    std::string found(grown, '\0');
    return pread(fd, &found[0], grown, from) == static_cast<ssize_t>(grown) &&
           added.compare(0, grown, found) == 0;
}

// Cuts the file back to length when what it holds past length is a start of added, a whole one
// only when that is asked for; says so on standard error when it holds something else.
void cutBack(const char* path, off_t length, const std::string& added, bool wholeToo,
             const char* whyLeft) {
    const int fd = openRegularFileToChange(path);
    if (fd < 0)
        return; // gone, or not writable: then nothing was appended either
    FileStatus status;
    if (!statusOf(fd, status) || status.size <= length) {
        close(fd);
        return;
    }
    const off_t end = static_cast<off_t>(status.size);
    const bool whole = end - length == static_cast<off_t>(added.size());
    if (!holdsStartOf(fd, length, end, added))
        diagnose(std::string(whyLeft) + "; left as it is: " + path);
    else if ((wholeToo || !whole) && (ftruncate(fd, length) != 0 || fsync(fd) != 0))
        diagnoseFailure(std::string("cannot undo a partial append to ") + path);
    close(fd);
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

bool canSave(const std::string& text, const Paths& paths) {
    if (text.find('\n') != std::string::npos) {
        diagnose("a command with a line feed cannot be saved as one line");
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        diagnose("a command with a NUL byte cannot be saved: a command line ends at it");
        return false;
    }
    const std::size_t needed =
        std::max(appendCommand(text, true, paths.commandFile).line.size(),
                 deleteFilterCommandLine(text, paths.commandFile, paths.scratchFile).size());
    const std::size_t longest = longestCommandLine();
    if (needed <= longest)
        return true;
    diagnose("the command is too long to save: its command lines take up to " + decimal(needed) +
             " bytes, and the shell takes at most " + decimal(longest) + " here");
    return false;
}

bool trialRunSucceeds(const std::string& text, const Paths& paths) {
    return canSave(text, paths) && runCommand(commandLine(trialRunTemplate, text)) == 0;
}

SaveOutcome saveCommand(const std::string& text, const Paths& paths) {
    const char* commandFile = paths.commandFile.c_str();
    settleTornSave(paths);
    std::string realFile;
    off_t length;
    if (!realFileOf(paths.commandFile, realFile) || !regularFileLength(commandFile, length))
        return notSaved(diagnose("the command file is missing or not a regular file; nothing "
                                 "saved"));
    const AppendCommand append =
        appendCommand(text, lastLineUnterminated(commandFile), paths.commandFile);
    if (append.line.size() > longestCommandLine())
        return notSaved(diagnose("the command is too long to append; nothing saved"));
    const std::string record = saveRecordPathFor(realFile);
    SaveRecord saving;
    saving.length = length;
    saving.added = append.added;
    if (!clearScratchPath(record, realFile).empty() || !writeSaveRecord(record, saving))
        return notSaved(
            diagnoseFailure("cannot keep a record of the save (nothing saved) at " + record));
    const std::string failure = appendFailure(append, paths, length, text);
    // A full file system may have taken part of the line: a cut command must not stay behind
    // to be run later.
    if (!failure.empty())
        undoAppend(commandFile, length, append.added);
    // Once the line is on storage, or undone, the record has done its work; should its removal
    // not reach storage, the next start finds the line whole and leaves it.
    if (unlink(record.c_str()) != 0)
        diagnoseFailure("cannot remove the record of the save " + record);
    else
        syncDirectory(directoryOf(realFile));
    SaveOutcome outcome = {failure.empty(), failure};
    return outcome;
}

void settleTornSave(const Paths& paths) {
    std::string realFile;
    if (!realFileOf(paths.commandFile, realFile))
        return;
    const std::string record = saveRecordPathFor(realFile);
    FileStatus found;
    if (!statusOfLink(record.c_str(), found))
        return; // no save was cut: the common case
    // A record cut short was written before its save appended anything: it is only removed.
    SaveRecord torn;
    if (readSaveRecord(record, torn))
        undoTornAppend(realFile.c_str(), torn.length, torn.added);
    if (clearScratchPath(record, realFile).empty())
        syncDirectory(directoryOf(realFile));
}

AppendCommand appendCommand(const std::string& text, bool endLastLineFirst,
                            const std::string& commandFile) {
    std::string added = endLastLineFirst ? "\n" : "";
    added += text;
    added += '\n';
    // The very bytes the file is to gain are printf's one literal argument.
    const AppendCommand append = {
        commandLine(appendTemplate, quoteForShell(added), pathWord(commandFile)), added};
    return append;
}

bool lastLineUnterminated(const char* path) {
    std::FILE* file = openRegularFile(path);
    if (!file)
        return false;
    const bool unterminated = fseeko(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    std::fclose(file);
    return unterminated;
}

bool holdsLineFrom(std::FILE* file, off_t from, off_t to, const std::string& wanted) {
    if (to <= from)
        return false;
    // A line begins at from only when the byte before it ends a line.
    bool atLineStart = from == 0;
    if (from > 0) {
        if (fseeko(file, from - 1, SEEK_SET) != 0)
            return false;
        const int before = std::fgetc(file);
        if (before == EOF)
            return false;
        atLineStart = before == '\n';
    }
    LinePieces pieces(file, static_cast<uint64_t>(to - from));
    LineComparison line(wanted);
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end;
    while (pieces.next(data, size, end)) {
        line.take(data, size);
        if (end == LinePieces::notYet)
            continue;
        // What an append writes ends in a line feed.
        if (atLineStart && line.equal() && end == LinePieces::lineFeed)
            return true;
        atLineStart = true;
        line.nextLine();
    }
    return false;
}

void undoAppend(const char* path, off_t length, const std::string& added) {
    cutBack(path, length, added, true, "the command file changed while a line was appended");
}

void undoTornAppend(const char* path, off_t length, const std::string& added) {
    cutBack(path, length, added, false,
            "a save cut short by a power cut is followed by lines it did not write");
}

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
    if (close(fd) == 0 && stored && syncDirectory(directoryOf(path)))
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

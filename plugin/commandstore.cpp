#include "commandstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commandfile.h"
#include "commandlines.h"
#include "commandrunner.h"
#include "constants.h"
#include "filestatus.h"
#include "regularfile.h"
#include "saverecord.h"
#include "scratchpath.h"

namespace {

// The file that path names once every link is followed, into real; false when it dangles or
// is missing.
bool realPathOf(const std::string& path, std::string& real) {
    char* resolved = realpath(path.c_str(), 0);
    if (!resolved)
        return false;
    real = resolved;
    std::free(resolved);
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the filtered copy is staged: beside the file the command file really is, so the rename
// stays within one directory, under a name that is never the command file's own. A scratch
// file that is in that directory already is staged where it is.
std::string stagingPathFor(const std::string& realFile, const std::string& scratch) {
    const std::string directory = directoryOf(realFile);
    FileStatus scratchDirectory, realDirectory;
    if (statusOf(directoryOf(scratch).c_str(), scratchDirectory) &&
        statusOf(directory.c_str(), realDirectory) && scratchDirectory.sameFileAs(realDirectory))
        return scratch;
    const std::string staged = directory + "/" + stagingFileName;
    return staged == realFile ? realFile + ".temp" : staged;
}

bool ran(const std::string& commandLine) {
    return runCommand(commandLine) == 0;
}

void reportFailure(const char* what, const std::string& path) {
    std::perror((std::string("morvane: cannot ") + what + " " + path).c_str());
}

// A number in decimal digits: the printf family would set a newer C library floor on the box.
std::string decimal(std::size_t number) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + number % 10));
        number /= 10;
    } while (number != 0);
    return digits;
}

void explain(const std::string& why) {
    std::fputs(("morvane: " + why + "\n").c_str(), stderr);
}

// Flushes a file's data to storage: only this file, never the whole system, which may be
// writing a recording at the time.
bool syncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    if (!synced)
        reportFailure("sync", path);
    if (fd >= 0)
        close(fd);
    return synced;
}

// Flushes a directory's entries, so a rename in it survives a power cut. A file system that
// keeps no entries of its own to flush answers EINVAL.
bool syncDirectory(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
    if (!synced)
        reportFailure("sync", path);
    if (fd >= 0)
        close(fd);
    return synced;
}

// Reads the command file once before the filter runs: what the filter must make of it, and
// its status at that time, to tell later whether another writer has changed it since.
bool previewCommandFile(const std::string& realFile, const std::string& removed,
                        FilterPreview& preview, FileStatus& status) {
    std::FILE* file = openRegularFile(realFile.c_str());
    if (!file)
        return false;
    const bool seen = statusOf(fileno(file), status);
    if (seen)
        preview = previewFilter(file, static_cast<uint64_t>(status.size), removed);
    std::fclose(file);
    return seen;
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

// Whether the file at path is no longer what it was when earlier was taken; says so on standard
// error when it is not.
bool changedSince(const std::string& path, const FileStatus& earlier) {
    FileStatus now;
    if (statusOf(path.c_str(), now) && now.unchangedSince(earlier))
        return false;
    explain("the command file changed during the delete; nothing deleted");
    return true;
}

// Opens path for reading when it is a regular file of its own (not a link, not another name of
// the command file) holding exactly length bytes, and gives its status; -1 otherwise.
int openFilteredCopy(const std::string& path, const FileStatus& commandFile, off_t length,
                     FileStatus& copy) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (statusOf(fd, copy) && copy.isRegular() && copy.links == 1 &&
        !copy.sameFileAs(commandFile) && copy.size == length)
        return fd;
    close(fd);
    return -1;
}

bool isFilteredCopy(const std::string& path, const FileStatus& commandFile, off_t length) {
    FileStatus copy;
    const int fd = openFilteredCopy(path, commandFile, length, copy);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// Gives the staged copy the command file's mode and owner, and puts its data on storage
// before it is renamed over the command file: a rename that reached storage ahead of the
// data would leave an empty command file after a power cut.
DeleteOutcome::Value settleStagedCopy(const std::string& staged, const FileStatus& commandFile,
                                      off_t length) {
    FileStatus copy;
    const int fd = openFilteredCopy(staged, commandFile, length, copy);
    if (fd < 0)
        return DeleteOutcome::notReplaced;
    DeleteOutcome::Value outcome = DeleteOutcome::deleted;
    const bool sameOwner = copy.owner == commandFile.owner && copy.group == commandFile.group;
    if (fchmod(fd, static_cast<mode_t>(commandFile.mode & 07777)) != 0 ||
        (!sameOwner && fchown(fd, static_cast<uid_t>(commandFile.owner),
                              static_cast<gid_t>(commandFile.group)) != 0)) {
        reportFailure("give the command file's mode and owner to", staged);
        outcome = DeleteOutcome::notReplaced;
    } else if (fsync(fd) != 0) {
        reportFailure("sync", staged);
        outcome = DeleteOutcome::notOnStorage;
    }
    close(fd);
    return outcome;
}

// Runs the filter into scratch, checks its output, stages it beside the command file and
// renames it over the command file, unless another writer has changed that meanwhile.
DeleteOutcome::Value filterAndReplace(const std::string& filter, const std::string& scratch,
                                      const std::string& staged, const std::string& realFile,
                                      const FileStatus& commandFile, off_t length) {
    const bool filtered = filterSucceeded(runCommand(filter));
    if (changedSince(realFile, commandFile))
        return DeleteOutcome::changedMeanwhile;
    if (!filtered || !isFilteredCopy(scratch, commandFile, length))
        return DeleteOutcome::nothingFiltered;
    if (staged != scratch && !ran(moveCommandLine(scratch, staged)))
        return DeleteOutcome::notReplaced;
    const DeleteOutcome::Value settled = settleStagedCopy(staged, commandFile, length);
    if (settled != DeleteOutcome::deleted)
        return settled;
    if (changedSince(realFile, commandFile))
        return DeleteOutcome::changedMeanwhile;
    return ran(moveCommandLine(staged, realFile)) ? DeleteOutcome::deleted
                                                  : DeleteOutcome::notReplaced;
}

} // namespace

StorePaths boxStorePaths() {
    StorePaths paths;
    paths.commandFile = commandFilePath;
    paths.scratchFile = scratchFilePath;
    return paths;
}

bool CommandStore::canTake(const std::string& text) const {
    if (text.find('\n') != std::string::npos) {
        explain("a command with a line feed cannot be saved as one line");
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        explain("a command with a NUL byte cannot be saved: a command line ends at it");
        return false;
    }
    const std::size_t needed = std::max(appendCommand(text, true, paths_.commandFile).line.size(),
                                        filterCommandLine(text).size());
    const std::size_t longest = longestCommandLine();
    if (needed <= longest)
        return true;
    explain("the command is too long to save: its command lines take up to " + decimal(needed) +
            " bytes, and the shell takes at most " + decimal(longest) + " here");
    return false;
}

SaveOutcome::Value CommandStore::append(const std::string& text) {
    const char* commandFile = paths_.commandFile.c_str();
    settleTornSave();
    std::string realFile;
    off_t length;
    if (!realPathOf(paths_.commandFile, realFile) || !regularFileLength(commandFile, length))
        return SaveOutcome::noCommandFile;
    const AppendCommand append =
        appendCommand(text, lastLineUnterminated(commandFile), paths_.commandFile);
    if (append.line.size() > longestCommandLine())
        return SaveOutcome::appendFailed;
    const std::string record = saveRecordPathFor(realFile);
    SaveRecord saving;
    saving.length = length;
    saving.added = append.added;
    if (!clearScratchPath(record.c_str(), realFile.c_str()) || !writeSaveRecord(record, saving)) {
        reportFailure("keep a record of the save (nothing saved) at", record);
        return SaveOutcome::notRecorded;
    }
    // Another writer may append too: the text is saved wherever it stands as a whole line past
    // the old end.
    SaveOutcome::Value outcome = SaveOutcome::saved;
    if (!ran(append.line) || !holdsLineAfter(commandFile, length, text) ||
        !syncFile(paths_.commandFile)) {
        // A full file system may have taken part of the line: a cut command must not stay
        // behind to be run later.
        undoAppend(commandFile, length, append.added);
        outcome = SaveOutcome::appendFailed;
    }
    // Once the line is on storage, or undone, the record has done its work; should its removal
    // not reach storage, the next start finds the line whole and leaves it.
    if (unlink(record.c_str()) != 0)
        reportFailure("remove the record of the save", record);
    else
        syncDirectory(directoryOf(realFile));
    return outcome;
}

void CommandStore::settleTornSave() {
    std::string realFile;
    if (!realPathOf(paths_.commandFile, realFile))
        return;
    const std::string record = saveRecordPathFor(realFile);
    FileStatus found;
    if (!statusOfLink(record.c_str(), found))
        return; // no save was cut: the common case
    // A record cut short was written before its save appended anything: it is only removed.
    SaveRecord torn;
    if (readSaveRecord(record, torn))
        undoTornAppend(realFile.c_str(), torn.length, torn.added);
    if (clearScratchPath(record.c_str(), realFile.c_str()))
        syncDirectory(directoryOf(realFile));
}

DeleteOutcome::Value CommandStore::remove(const std::string& text) {
    // A link is followed to the file it names: that file is replaced, the link stays.
    std::string realFile;
    FilterPreview preview;
    FileStatus before;
    if (!realPathOf(paths_.commandFile, realFile) ||
        !previewCommandFile(realFile, text, preview, before))
        return DeleteOutcome::noCommandFile;

    const std::string filter = filterCommandLine(text);
    // In perror's form, with no error number left over from earlier to read as this line's.
    errno = 0;
    std::perror(filter.c_str());
    if (filter.size() > longestCommandLine()) {
        explain("the entry is longer than a command line the shell can be given; nothing deleted");
        return DeleteOutcome::tooLong;
    }
    if (before.links > 1) {
        explain("the command file has other names (hard links), which a replaced file would "
                "leave with the old lines; nothing deleted");
        return DeleteOutcome::otherNames;
    }
    if (preview.holdsNul) {
        explain("the command file holds a NUL byte, which the shells' filters read unlike; "
                "nothing deleted");
        return DeleteOutcome::notText;
    }
    if (preview.linesRemoved == 0) {
        explain("no line of the command file equals the entry; nothing deleted");
        return DeleteOutcome::noEqualLine;
    }

    const std::string& scratch = paths_.scratchFile;
    const std::string staged = stagingPathFor(realFile, scratch);
    // A link left at either path would be written through, a FIFO would never open.
    if (!clearScratchPath(scratch.c_str(), realFile.c_str()) ||
        !clearScratchPath(staged.c_str(), realFile.c_str()))
        return DeleteOutcome::leftoverInTheWay;

    const DeleteOutcome::Value outcome = filterAndReplace(filter, scratch, staged, realFile, before,
                                                          static_cast<off_t>(preview.length));
    if (outcome != DeleteOutcome::deleted) {
        runCommand(removeCommandLine(scratch, staged));
        return outcome;
    }
    return syncDirectory(directoryOf(realFile)) ? DeleteOutcome::deleted
                                                : DeleteOutcome::notOnStorage;
}

std::string CommandStore::filterCommandLine(const std::string& text) const {
    return deleteFilterCommandLine(text, paths_.commandFile, paths_.scratchFile);
}

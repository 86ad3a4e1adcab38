#include "commandstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "commandfile.h"
#include "commandlines.h"
#include "constants.h"
#include "filestatus.h"
#include "regularfile.h"
#include "scratchpath.h"

namespace {

// The file that path names once every link is followed; nothing when it dangles or is missing.
std::optional<std::string> realPathOf(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    return real;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the filtered copy is staged: beside the file the command file really is, so the rename
// stays within one directory, under a name that is never the command file's own.
std::string stagingPathFor(const std::string& realFile) {
    const std::string staged = directoryOf(realFile) + "/" + stagingFileName;
    return staged == realFile ? realFile + ".temp" : staged;
}

bool ran(const std::string& commandLine) {
    return std::system(commandLine.c_str()) == 0;
}

void reportFailure(const char* what, const std::string& path) {
    std::perror((std::string("morvane: cannot ") + what + " " + path).c_str());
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

// The length the filter's output must have: each line of the command file not equal to
// removed, with its line feed. Some greps (busybox's) exit 0 even when their output did not
// fit, so the status alone would let a cut copy replace the command file.
std::optional<off_t> filteredLengthOf(const std::string& commandFile, std::string_view removed) {
    std::FILE* file = openRegularFile(commandFile.c_str());
    if (!file)
        return std::nullopt;
    const std::size_t length = filteredLength(file, removed);
    std::fclose(file);
    return static_cast<off_t>(length);
}

// Opens path for reading when it is a regular file of its own (not a link, not another name of
// the command file) holding exactly length bytes, and gives its status; -1 otherwise.
int openFilteredCopy(const std::string& path, const FileStatus& commandFile, off_t length,
                     FileStatus& copy) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const std::optional<FileStatus> status = statusOf(fd);
    if (status && status->isRegular() && status->links == 1 && !status->sameFileAs(commandFile) &&
        status->size == length) {
        copy = *status;
        return fd;
    }
    close(fd);
    return -1;
}

bool isFilteredCopy(const std::string& path, const FileStatus& commandFile, off_t length) {
    FileStatus copy{};
    const int fd = openFilteredCopy(path, commandFile, length, copy);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// Gives the staged copy the command file's mode and owner, and puts its data on storage
// before it is renamed over the command file: a rename that reached storage ahead of the
// data would leave an empty command file after a power cut.
DeleteOutcome settleStagedCopy(const std::string& staged, const FileStatus& commandFile,
                               off_t length) {
    FileStatus copy{};
    const int fd = openFilteredCopy(staged, commandFile, length, copy);
    if (fd < 0)
        return DeleteOutcome::notReplaced;
    DeleteOutcome outcome = DeleteOutcome::deleted;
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
// renames it over the command file.
DeleteOutcome filterAndReplace(const std::string& filter, std::string_view removed,
                               const std::string& scratch, const std::string& staged,
                               const std::string& realFile, const FileStatus& commandFile) {
    if (!filterSucceeded(std::system(filter.c_str())))
        return DeleteOutcome::nothingFiltered;
    const std::optional<off_t> length = filteredLengthOf(realFile, removed);
    if (!length || !isFilteredCopy(scratch, commandFile, *length))
        return DeleteOutcome::nothingFiltered;
    if (!ran(moveCommandLine(scratch, staged)))
        return DeleteOutcome::notReplaced;
    const DeleteOutcome settled = settleStagedCopy(staged, commandFile, *length);
    if (settled != DeleteOutcome::deleted)
        return settled;
    return ran(moveCommandLine(staged, realFile)) ? DeleteOutcome::deleted
                                                  : DeleteOutcome::notReplaced;
}

} // namespace

StorePaths boxStorePaths() {
    return {commandFilePath, scratchFilePath};
}

bool CommandStore::canTake(std::string_view text) const {
    return fitsOneArgument(appendCommandLine(text, true, paths_.commandFile)) &&
           fitsOneArgument(filterCommandLine(text));
}

SaveOutcome CommandStore::append(std::string_view text) {
    const char* commandFile = paths_.commandFile.c_str();
    const std::optional<off_t> length = regularFileLength(commandFile);
    if (!length)
        return SaveOutcome::noCommandFile;
    const bool endLastLineFirst = lastLineUnterminated(commandFile);
    const std::string append = appendCommandLine(text, endLastLineFirst, paths_.commandFile);
    const off_t added = static_cast<off_t>(text.size()) + (endLastLineFirst ? 2 : 1);
    if (!fitsOneArgument(append) || !ran(append) ||
        regularFileLength(commandFile) != *length + added || !syncFile(paths_.commandFile)) {
        // A full file system may have taken part of the line: a cut command must not stay
        // behind to be run later.
        truncateRegularFile(commandFile, *length);
        return SaveOutcome::appendFailed;
    }
    return SaveOutcome::saved;
}

DeleteOutcome CommandStore::remove(std::string_view text) {
    // A link is followed to the file it names: that file is replaced, the link stays.
    const std::optional<std::string> realFile = realPathOf(paths_.commandFile);
    const std::optional<FileStatus> commandFile =
        realFile ? statusOf(realFile->c_str()) : std::nullopt;
    if (!commandFile || !commandFile->isRegular())
        return DeleteOutcome::noCommandFile;

    const std::string filter = filterCommandLine(text);
    std::perror(filter.c_str());
    if (!fitsOneArgument(filter))
        return DeleteOutcome::tooLong;
    const std::string& scratch = paths_.scratchFile;
    const std::string directory = directoryOf(*realFile);
    const std::string staged = stagingPathFor(*realFile);
    // A link left at either path would be written through, a FIFO would never open.
    if (!clearScratchPath(scratch.c_str(), realFile->c_str()) ||
        !clearScratchPath(staged.c_str(), realFile->c_str()))
        return DeleteOutcome::leftoverInTheWay;

    const DeleteOutcome outcome =
        filterAndReplace(filter, text, scratch, staged, *realFile, *commandFile);
    if (outcome != DeleteOutcome::deleted) {
        std::system(removeCommandLine(scratch, staged).c_str());
        return outcome;
    }
    return syncDirectory(directory) ? DeleteOutcome::deleted : DeleteOutcome::notOnStorage;
}

std::string CommandStore::filterCommandLine(std::string_view text) const {
    return deleteFilterCommandLine(text, paths_.commandFile, paths_.scratchFile);
}

#include "deletecommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commandrunner.h"
#include "constants.h"
#include "diagnostic.h"
#include "filepath.h"
#include "filestatus.h"
#include "filesync.h"
#include "linepieces.h"
#include "regularfile.h"
#include "scratchpath.h"
#include "shellwords.h"

namespace {

DeleteOutcome deleted() {
    DeleteOutcome outcome = {true, std::string()};
    return outcome;
}

DeleteOutcome notDeleted(const std::string& diagnostic) {
    DeleteOutcome outcome = {false, diagnostic};
    return outcome;
}

bool ran(const std::string& commandLine) {
    return runCommand(commandLine) == 0;
}

std::string moveCommandLine(const std::string& from, const std::string& to) {
    return commandLine(moveTemplate, pathWord(from), pathWord(to));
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

// Why the command file and what the filter will make of it keep the delete from running, as
// written to standard error; empty when nothing does.
std::string refusal(const std::string& filter, const FileStatus& commandFile,
                    const FilterPreview& preview) {
    if (filter.size() > longestCommandLine())
        return diagnose("the entry is longer than a command line the shell can be given; "
                        "nothing deleted");
    if (commandFile.links > 1)
        return diagnose("the command file has other names (hard links), which a replaced file "
                        "would leave with the old lines; nothing deleted");
    if (preview.holdsNul)
        return diagnose("the command file holds a NUL byte, which the shells' filters read "
                        "unlike; nothing deleted");
    if (preview.linesRemoved == 0)
        return diagnose("no line of the command file equals the entry; nothing deleted");
    return std::string();
}

// Whether the file at path is no longer what it was when earlier was taken.
bool changedSince(const std::string& path, const FileStatus& earlier) {
    FileStatus now;
    return !statusOf(path.c_str(), now) || !now.unchangedSince(earlier);
}

DeleteOutcome changedMeanwhile() {
    return notDeleted(diagnose("the command file changed during the delete; nothing deleted"));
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

// Gives the staged copy at fd the command file's mode and owner, and puts its data on storage;
// the diagnostic when it cannot, empty when done.
std::string settlingFailure(int fd, const FileStatus& copy, const FileStatus& commandFile,
                            const std::string& staged) {
    const bool sameOwner = copy.owner == commandFile.owner && copy.group == commandFile.group;
    if (fchmod(fd, static_cast<mode_t>(commandFile.mode & 07777)) != 0 ||
        (!sameOwner && fchown(fd, static_cast<uid_t>(commandFile.owner),
                              static_cast<gid_t>(commandFile.group)) != 0))
        return diagnoseFailure("cannot give the command file's mode and owner to " + staged);
    if (fsync(fd) != 0)
        return diagnoseFailure("cannot sync " + staged);
    return std::string();
}

// Settles the staged copy before it is renamed over the command file: a rename that reached
// storage ahead of the data would leave an empty command file after a power cut.
DeleteOutcome settleStagedCopy(const std::string& staged, const FileStatus& commandFile,
                               off_t length) {
    FileStatus copy;
    const int fd = openFilteredCopy(staged, commandFile, length, copy);
    if (fd < 0)
        return notDeleted(diagnose("the staged copy " + staged +
                                   " is not the filtered file; "
                                   "nothing deleted"));
    const std::string failure = settlingFailure(fd, copy, commandFile, staged);
    close(fd);
    return failure.empty() ? deleted() : notDeleted(failure);
}

// What stays in the way at either scratch path, as written to standard error; empty when both
// are clear. A link left there would be written through, a FIFO would never open.
std::string leftoverInTheWay(const std::string& scratch, const std::string& staged,
                             const std::string& kept) {
    const std::string atScratch = clearScratchPath(scratch, kept);
    return atScratch.empty() ? clearScratchPath(staged, kept) : atScratch;
}

// Runs the filter into scratch, checks its output, stages it beside the command file and
// renames it over the command file, unless another writer has changed that meanwhile.
DeleteOutcome filterAndReplace(const std::string& filter, const std::string& scratch,
                               const std::string& staged, const std::string& realFile,
                               const FileStatus& commandFile, off_t length) {
    const bool filtered = filterSucceeded(runCommand(filter));
    if (changedSince(realFile, commandFile))
        return changedMeanwhile();
    if (!filtered || !isFilteredCopy(scratch, commandFile, length))
        return notDeleted(diagnose("the filter did not write the command file without the "
                                   "lines; nothing deleted"));
    if (staged != scratch && !ran(moveCommandLine(scratch, staged)))
        return notDeleted(diagnose("cannot stage the filtered file beside the command file; "
                                   "nothing deleted"));
    const DeleteOutcome settled = settleStagedCopy(staged, commandFile, length);
    if (!settled.deleted)
        return settled;
    if (changedSince(realFile, commandFile))
        return changedMeanwhile();
    if (!ran(moveCommandLine(staged, realFile)))
        return notDeleted(diagnose("cannot rename the filtered file over the command file; "
                                   "nothing deleted"));
    return deleted();
}

} // namespace

DeleteOutcome deleteCommand(const std::string& text, const Paths& paths) {
    // A link is followed to the file it names: that file is replaced, the link stays.
    std::string realFile;
    FilterPreview preview;
    FileStatus before;
    if (!realFileOf(paths.commandFile, realFile) ||
        !previewCommandFile(realFile, text, preview, before))
        return notDeleted(diagnose("the command file is missing or not a regular file; nothing "
                                   "deleted"));

    const std::string filter = deleteFilterCommandLine(text, paths.commandFile, paths.scratchFile);
    // In perror's form, with no error number left over from earlier to read as this line's.
    errno = 0;
    std::perror(filter.c_str());
    const std::string refused = refusal(filter, before, preview);
    if (!refused.empty())
        return notDeleted(refused);

    const std::string& scratch = paths.scratchFile;
    const std::string staged = stagingPathFor(realFile, scratch);
    const std::string inTheWay = leftoverInTheWay(scratch, staged, realFile);
    if (!inTheWay.empty())
        return notDeleted(inTheWay);

    const DeleteOutcome outcome = filterAndReplace(filter, scratch, staged, realFile, before,
                                                   static_cast<off_t>(preview.length));
    if (!outcome.deleted) {
        runCommand(commandLine(removeCopiesTemplate, pathWord(scratch), pathWord(staged)));
        return outcome;
    }
    if (!syncDirectory(directoryOf(realFile)))
        return notDeleted("cannot sync " + directoryOf(realFile));
    return outcome;
}

std::string deleteFilterCommandLine(const std::string& text, const std::string& commandFile,
                                    const std::string& scratchFile) {
    return commandLine(filterTemplate, quoteForShell(text), pathWord(commandFile),
                       pathWord(scratchFile));
}

bool filterSucceeded(int status) {
    return status != -1 && WIFEXITED(status) &&
           (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

FilterPreview previewFilter(std::FILE* file, uint64_t length, const std::string& removed) {
    FilterPreview preview = {0, 0, false};
    LinePieces pieces(file, length);
    LineComparison line(removed);
    const char* data;
    std::size_t size;
    LinePieces::LineEnd end;
    while (pieces.next(data, size, end)) {
        line.take(data, size);
        preview.holdsNul = preview.holdsNul || std::memchr(data, '\0', size);
        if (end == LinePieces::notYet)
            continue;
        if (line.equal())
            ++preview.linesRemoved;
        else
            preview.length += line.lineLength() + 1;
        line.nextLine();
    }
    return preview;
}

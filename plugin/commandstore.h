#pragma once
// The command file's keeper: appending a saved command and deleting one, through the shell
// commands that do the work and the checks and syncs around them, so that a power cut, a
// leftover in /tmp, another writer or a command file linked to other storage never costs a
// saved command.

#include <string>

// Where the store's files are: the box's fixed paths, or a test's own.
struct StorePaths {
    std::string commandFile;
    std::string scratchFile; // the filter's output, in a directory of scratch files
};

// The box's command file and scratch file.
StorePaths boxStorePaths();

struct SaveOutcome {
    enum Value {
        saved,         // the line is in the command file, on storage
        noCommandFile, // missing, or not a regular file (a link is followed)
        notRecorded,   // no record of the save could be put on storage beside the file
        appendFailed   // none of its bytes stays in the file, unless another writer came between
    };
};

struct DeleteOutcome {
    enum Value {
        deleted,          // the file without the lines is in place, on storage
        noCommandFile,    // missing, or not a regular file (a link is followed)
        tooLong,          // the filter's command line is longer than the shell can be given
        otherNames,       // the file has hard links, which a replaced file would leave behind
        notText,          // the file holds a NUL byte, which the shells' filters treat unlike
        noEqualLine,      // no line of the file equals the text
        leftoverInTheWay, // something at a scratch path could not be removed
        nothingFiltered,  // the filter failed, or its output is not the file without the lines
        changedMeanwhile, // another writer changed the file while it was being filtered
        notReplaced,      // staging or renaming the filtered file failed
        notOnStorage      // a sync failed
    };
};

class CommandStore {
  public:
    explicit CommandStore(const StorePaths& paths) : paths_(paths) {}

    // Whether text can be saved as one line and later deleted: it holds no line feed and no
    // NUL, and every command line that carries it is one the shell can be given here (a run's
    // command line is shorter than the filter's). When not, says why on standard error.
    bool canTake(const std::string& text) const;

    // Appends text as the command file's new last line, ending a last line that lacks its
    // line feed first, and syncs the file. A failed append is undone, as far as the bytes
    // after the old end are its own. From before the first byte until the line is on storage,
    // a record of the save stands beside the file, so that the next start can cut back what a
    // power cut left of it (settleTornSave).
    SaveOutcome::Value append(const std::string& text);

    // Where a record of a save is left on storage, the save was cut by a power cut: cuts back
    // the part of its line that reached the command file, unless the whole line did, and
    // removes the record. Bytes another writer added are never cut. Runs before the command
    // file is read at each start.
    void settleTornSave();

    // Removes every line equal to text. Writes the filter's command line to standard error
    // first. The command file is replaced only by a complete, synced copy, staged beside the
    // file it really is, with that file's mode and owner, so a link to it stays a link, and
    // only when no other writer changed it meanwhile.
    DeleteOutcome::Value remove(const std::string& text);

  private:
    std::string filterCommandLine(const std::string& text) const;

    StorePaths paths_;
};

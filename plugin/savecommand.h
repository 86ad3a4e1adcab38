#pragma once
// Saving a command: the typed text, once its trial run has succeeded, appended to the command
// file as its new last line, and on storage before the save counts. From before the first byte
// until the line is on storage, a record of the save stands beside the file, so that the next
// start can cut back what a power cut left of the line: a cut-off command without its line
// feed would look like a person's own last line and could be run. The append goes through the
// shell (appendTemplate); the checks, syncs and undoing around it are here.

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "paths.h"

struct SaveOutcome {
    bool saved; // the line is in the command file, on storage
    // When not saved: why, as written to standard error.
    std::string diagnostic;
};

// Whether text can be saved as one line and later deleted: it holds no line feed and no NUL,
// and every command line that carries it is one the shell can be given here (a run's command
// line is shorter than the filter's). When not, says why on standard error.
bool canSave(const std::string& text, const Paths& paths);

// The trial run before a save: whether text can be saved, and then runs as the whole command
// line (trialRunTemplate), a real run, with status 0. A text that could be saved but never
// deleted fails as a failed run does, before it runs.
bool trialRunSucceeds(const std::string& text, const Paths& paths);

// Appends text as the command file's new last line, ending a last line that lacks its line
// feed first, and syncs the file. Another writer may append too: the text counts as saved
// wherever it stands as a whole line past the old end. A failed append is undone, as far as the
// bytes after the old end are its own.
SaveOutcome saveCommand(const std::string& text, const Paths& paths);

// Where a record of a save is left on storage, the save was cut by a power cut: cuts back the
// part of its line that reached the command file, unless the whole line did, and removes the
// record. Bytes another writer added are never cut. Runs before the command file is read at
// each start.
void settleTornSave(const Paths& paths);

// --- The parts of a save ---

// The append of text as a new last line of commandFile, and the bytes it adds: the line feed
// that the current last line lacks when endLastLineFirst, the text, and its own line feed.
struct AppendCommand {
    std::string line;
    std::string added;
};
AppendCommand appendCommand(const std::string& text, bool endLastLineFirst,
                            const std::string& commandFile);

// Whether the file at path ends in something other than a line feed, so that a line appended
// to it would run on from its last line. False for an empty or unreadable file, and for
// anything but a regular file.
bool lastLineUnterminated(const char* path);

// Whether a line exactly equal to line, line feed included, begins at or after offset from and
// ends by offset to.
bool holdsLineFrom(std::FILE* file, off_t from, off_t to, const std::string& line);

// Undoes a failed append of the bytes added to the regular file at path, which was length
// bytes long before: cuts it back to length, and syncs it, only when all it holds past length
// is a start of added. Bytes that another writer added meanwhile are never cut: the file is
// then left as it is, with a diagnostic on standard error, as when the cut fails.
void undoAppend(const char* path, off_t length, const std::string& added);

// Cuts the regular file at path back to length, and syncs it, when all it holds past length is
// a part of added but not the whole: an append that a power cut tore. A whole append is kept,
// and so are bytes another writer added; these are left as they are, with a diagnostic on
// standard error.
void undoTornAppend(const char* path, off_t length, const std::string& added);

// The record of a save: how long the command file was before it, and the bytes it appends.
struct SaveRecord {
    off_t length;
    std::string added;
};

// Where the record of a save to the file realFile (all links followed) is kept: beside it, so
// that it is on the same storage, under a name that is never the file's own.
std::string saveRecordPathFor(const std::string& realFile);

// Creates the record at path, which must be free, and puts it and its name on storage. False,
// with nothing left at path, when it cannot.
bool writeSaveRecord(const std::string& path, const SaveRecord& record);

// Reads the record at path: a regular file of the record's form, not a link. False for anything
// else, a record cut short by a power cut while it was written included.
bool readSaveRecord(const std::string& path, SaveRecord& record);

#pragma once
// Deleting a command: every line of the command file equal to the entry's text removed. The
// shell filters the file into the scratch file (filterTemplate); the copy is checked, staged
// beside the file the command file really is, given that file's mode and owner, put on storage
// and renamed over it (moveTemplate), so that a power cut leaves the old file or the new one,
// never a part, and a link to the file stays a link. It is replaced only when no other writer
// changed it meanwhile.

#include <stdint.h>

#include <cstdio>
#include <string>

#include "paths.h"

// The window asks only whether the lines are gone.
struct DeleteOutcome {
    bool deleted; // the file without the lines is in place, on storage
    // When not deleted: why, as written to standard error.
    std::string diagnostic;
};

// Removes every line equal to text. Writes the filter's command line to standard error first,
// in perror's form.
DeleteOutcome deleteCommand(const std::string& text, const Paths& paths);

// --- The parts of a delete ---

// The filter: every line of commandFile not equal to text, into scratchFile.
std::string deleteFilterCommandLine(const std::string& text, const std::string& commandFile,
                                    const std::string& scratchFile);

// Whether a status from system() is a successful filter: grep exits 1 when it writes no line,
// which is a filter that removed every line.
bool filterSucceeded(int status);

// What the filter will make of the first length bytes of a file (its size when its status was
// taken): the length of its output (each line that is not exactly removed, ended by a line
// feed, also a last line that had none), how many lines it drops, and whether a NUL byte is
// anywhere in them.
struct FilterPreview {
    uint64_t length;
    uint64_t linesRemoved;
    bool holdsNul;
};
FilterPreview previewFilter(std::FILE* file, uint64_t length, const std::string& removed);

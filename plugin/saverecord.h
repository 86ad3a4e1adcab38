#pragma once
// The record of a save, kept on storage beside the command file from before the save's first
// byte is appended until its line is synced. A power cut may leave part of an appended line on
// storage: a cut-off command without its line feed, which would look like a person's own last
// line and could be run. The record tells the next start how long the file was before the save
// and which bytes it was adding, so that such a part, and only such a part, is cut back.

#include <sys/types.h>

#include <string>

struct SaveRecord {
    off_t length;      // of the command file before the save
    std::string added; // the bytes the save appends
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

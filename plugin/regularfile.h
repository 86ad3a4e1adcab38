#pragma once
// Opening files that a command may have replaced with a FIFO, a directory or a device: none
// of these calls waits, and only a regular file is ever read or changed.

#include <sys/types.h>

#include <cstdio>
#include <string>

// Whether path can be opened for reading at all, whatever kind of file it is.
bool canOpenForReading(const char* path);

// At a symbolic link: the command file may be a link to where the box keeps it; a scratch file
// is ours alone, and a link there is a leftover, never followed.
enum AtALink { followLink, refuseLink };

// The regular file at path, open for reading; null when it cannot be opened or is anything
// else: a FIFO would block its reader until a writer comes, a device may never end.
std::FILE* openRegularFile(const char* path, AtALink link = followLink);

// The length of the regular file at path, following links, into length; false when there is
// no regular file.
bool regularFileLength(const char* path, off_t& length);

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

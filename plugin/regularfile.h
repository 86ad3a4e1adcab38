#pragma once
// Opening files that a command may have replaced with a FIFO, a directory or a device: none
// of these calls waits, and only a regular file is ever read or changed.

#include <sys/types.h>

#include <cstdio>

// Whether path can be opened for reading at all, whatever kind of file it is.
bool canOpenForReading(const char* path);

// At a symbolic link: the command file may be a link to where the box keeps it; a scratch file
// is ours alone, and a link there is a leftover, never followed.
enum AtALink { followLink, refuseLink };

// The regular file at path, open for reading; null when it cannot be opened or is anything
// else: a FIFO would block its reader until a writer comes, a device may never end.
std::FILE* openRegularFile(const char* path, AtALink link = followLink);

// The regular file at path, following links, open for reading and writing as a descriptor; -1
// when it cannot be opened or is anything else.
int openRegularFileToChange(const char* path);

// The length of the regular file at path, following links, into length; false when there is
// no regular file.
bool regularFileLength(const char* path, off_t& length);

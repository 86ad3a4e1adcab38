#pragma once
// The fixed paths the plug-in writes through the shell (the capture file, the filter's scratch
// file, the staged command file) are its own: whatever is found there is a leftover of a
// crash, a power cut or a command, and is removed before the path is written.

// Removes what is at path without following it: a file, a link, a FIFO, a device or an empty
// directory. True when nothing is left there; false, with a diagnostic on standard error,
// when something stays (a directory that is not empty, or no permission to remove it), or
// when path is another name of the file kept (the command file, found through any link):
// that would be removed or truncated with it.
bool clearScratchPath(const char* path, const char* kept);

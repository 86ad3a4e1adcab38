#pragma once
// The paths the plug-in writes through the shell or by itself (the capture file, the filter's
// scratch file, the staged command file, the record of a save) are its own: whatever is found
// there is a leftover of a crash, a power cut or a command, and is removed before the path is
// written.

#include <string>

// Removes what is at path without following it: a file, a link, a FIFO, a device or an empty
// directory. Returns an empty text when nothing is left there. Something stays when it is a
// directory that is not empty, when it cannot be removed, or when it is another name of the file
// kept (the command file, found through any link), which would be removed or truncated with it:
// then returns what stays and why, as written to standard error.
std::string clearScratchPath(const std::string& path, const std::string& kept);

#pragma once
// Run and capture: a command run with its standard output captured in the capture file, that
// output read back in chunks for the output window, and the capture file removed after every
// run.

#include <cstddef>
#include <cstdio>
#include <string>

#include "paths.h"

// The run's command line: the command as it stands, which the shell interprets, its standard
// output into captureFile.
std::string runCommandLine(const std::string& command, const std::string& captureFile);

// A run that started has the shell's status, as system() gives it. A run does not start when
// the command holds a NUL byte, which would end its command line and run only what stands
// before it, or when something stays at the capture path (scratchpath.h): the redirection would
// write through a link left there, or wait on a FIFO for good. Either says why on standard
// error.
struct CapturedRun {
    bool started;
    int status;
};
CapturedRun runCaptured(const std::string& command, const Paths& paths);

// Ends every run that started, whatever its status: "rm CAPTURE". Its own status is not looked
// at; a command may have removed the file already.
void removeCapture(const Paths& paths);

// The capture file, open for reading: only a regular file, never through a link, which the
// command may have left there. Null otherwise, or when it is missing.
std::FILE* openCapture(const std::string& captureFile);

// Reads the capture in chunks, as the output window lists them.
class OutputReader {
  public:
    static const std::size_t chunkSize = 1023;

    // Stops after maxText bytes of text or maxLines lines, whichever comes first; a line longer
    // than a chunk is one line, however many chunks it takes.
    OutputReader(std::FILE* input, std::size_t maxText, std::size_t maxLines);

    // The next chunk, into chunk: up to and including the next line feed, but at most
    // chunkSize bytes, its text stopping at its first NUL byte. False at the end of the file,
    // on a read error, or at a limit.
    bool next(std::string& chunk);
    // Whether reading stopped at a limit with more output left unread.
    bool wasCut() const { return cut; }

  private:
    std::FILE* file;
    std::size_t textLimit;
    std::size_t lineLimit;
    std::size_t textRead;
    std::size_t linesRead;
    bool midLine; // the last chunk did not end its line
    bool cut;
    char buffer[chunkSize + 1];
};

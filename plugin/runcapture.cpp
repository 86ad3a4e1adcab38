#include "runcapture.h"

#include <cstring>

#include "commandrunner.h"
#include "constants.h"
#include "diagnostic.h"
#include "regularfile.h"
#include "scratchpath.h"
#include "shellwords.h"

std::string runCommandLine(const std::string& command, const std::string& captureFile) {
    return commandLine(runTemplate, command, pathWord(captureFile));
}

CapturedRun runCaptured(const std::string& command, const Paths& paths) {
    CapturedRun run = {false, -1};
    if (command.find('\0') != std::string::npos) {
        diagnose("a command with a NUL byte cannot be run; nothing run");
        return run;
    }
    if (!clearScratchPath(paths.captureFile, paths.commandFile).empty())
        return run;
    run.started = true;
    run.status = runCommand(runCommandLine(command, paths.captureFile));
    return run;
}

void removeCapture(const Paths& paths) {
    runCommand(commandLine(removeCaptureTemplate, pathWord(paths.captureFile)));
}

std::FILE* openCapture(const std::string& captureFile) {
    return openRegularFile(captureFile.c_str(), refuseLink);
}

const std::size_t OutputReader::chunkSize;

OutputReader::OutputReader(std::FILE* input, std::size_t maxText, std::size_t maxLines)
    : file(input), textLimit(maxText), lineLimit(maxLines), textRead(0), linesRead(0),
      midLine(false), cut(false) {
    // The search for a line feed may pass the end of a short last chunk.
    std::memset(buffer, 0, sizeof buffer);
}

bool OutputReader::next(std::string& chunk) {
    if (cut)
        return false;
    if (!midLine && linesRead == lineLimit) {
        cut = std::fgetc(file) != EOF;
        return false;
    }
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    const std::size_t length = std::strlen(buffer);
    if (textRead + length > textLimit) {
        cut = true;
        return false;
    }
    textRead += length;
    if (!midLine)
        ++linesRead;
    // fgets stops after the first line feed, so a chunk ends its line exactly when it holds one:
    // at the end of its text, or past a NUL that ends its text. Without one it filled the
    // buffer, or it was the last chunk, and what is past it in the buffer, from an earlier
    // chunk, then matters to none.
    midLine = !(length > 0 && buffer[length - 1] == '\n') &&
              !std::memchr(buffer + length, '\n', chunkSize - length);
    chunk.assign(buffer, length);
    return true;
}

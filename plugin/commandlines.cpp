#include "commandlines.h"

#include <sys/wait.h>

#include <initializer_list>

#include "constants.h"

namespace {

bool isPlainPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == '+' || c == ',';
}

// A path as one shell word: bare when no character in it means anything to the shell, so
// the box's fixed paths read as they are; quoted otherwise.
std::string pathWord(std::string_view path) {
    for (char c : path)
        if (!isPlainPathCharacter(c))
            return quoteForShell(path);
    return std::string(path);
}

// Command lines are joined, not formatted: a text may hold any byte, % included.
std::string joined(std::initializer_list<std::string_view> words) {
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty())
            line += ' ';
        line += word;
    }
    return line;
}

} // namespace

std::string quoteForShell(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string runCommandLine(std::string_view command) {
    return joined({command, ">", captureFilePath});
}

std::string deleteFilterCommandLine(std::string_view text, std::string_view commandFile,
                                    std::string_view scratchFile) {
    return joined(
        {filterCommand, quoteForShell(text), pathWord(commandFile), ">", pathWord(scratchFile)});
}

AppendCommand appendCommand(std::string_view text, bool endLastLineFirst,
                            std::string_view commandFile) {
    AppendCommand append;
    if (endLastLineFirst)
        append.added += '\n';
    append.added += text;
    append.added += '\n';
    // The very bytes the file is to gain are printf's one literal argument.
    append.line =
        joined({printLiterally, quoteForShell(append.added), ">>", pathWord(commandFile)});
    return append;
}

std::string moveCommandLine(std::string_view from, std::string_view to) {
    return joined({moveCommand, pathWord(from), pathWord(to)});
}

std::string removeCommandLine(std::string_view first, std::string_view second) {
    return joined({removeCommand, pathWord(first), pathWord(second)});
}

bool filterSucceeded(int status) {
    return status != -1 && WIFEXITED(status) &&
           (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

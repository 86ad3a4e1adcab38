#include "commandlines.h"

#include <sys/wait.h>

#include "constants.h"

namespace {

bool isPlainPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == '+' || c == ',';
}

// A path as one shell word: bare when no character in it means anything to the shell, so
// the box's fixed paths read as they are; quoted otherwise.
std::string pathWord(const std::string& path) {
    for (std::string::size_type i = 0; i < path.size(); ++i)
        if (!isPlainPathCharacter(path[i]))
            return quoteForShell(path);
    return path;
}

// Command lines are joined word by word, not formatted: a text may hold any byte, % included.
std::string& operator<<(std::string& line, const std::string& word) {
    if (!line.empty())
        line += ' ';
    return line += word;
}

} // namespace

std::string quoteForShell(const std::string& text) {
    std::string quoted = "'";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            quoted += "'\\''";
        else
            quoted += text[i];
    }
    quoted += '\'';
    return quoted;
}

std::string runCommandLine(const std::string& command) {
    std::string line;
    line << command << ">" << captureFilePath;
    return line;
}

std::string deleteFilterCommandLine(const std::string& text, const std::string& commandFile,
                                    const std::string& scratchFile) {
    std::string line;
    line << filterCommand << quoteForShell(text) << pathWord(commandFile) << ">"
         << pathWord(scratchFile);
    return line;
}

AppendCommand appendCommand(const std::string& text, bool endLastLineFirst,
                            const std::string& commandFile) {
    AppendCommand append;
    if (endLastLineFirst)
        append.added += '\n';
    append.added += text;
    append.added += '\n';
    // The very bytes the file is to gain are printf's one literal argument.
    append.line << printLiterally << quoteForShell(append.added) << ">>" << pathWord(commandFile);
    return append;
}

std::string moveCommandLine(const std::string& from, const std::string& to) {
    std::string line;
    line << moveCommand << pathWord(from) << pathWord(to);
    return line;
}

std::string removeCommandLine(const std::string& first, const std::string& second) {
    std::string line;
    line << removeCommand << pathWord(first) << pathWord(second);
    return line;
}

bool filterSucceeded(int status) {
    return status != -1 && WIFEXITED(status) &&
           (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

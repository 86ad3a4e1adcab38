#pragma once
// Forming the shell command lines of a run, a delete and a save.

#include <string>

// The text as one literal shell word: in single quotes, with each ' written as '\''.
std::string quoteForShell(const std::string& text);

std::string runCommandLine(const std::string& command);
// The filter of a delete: every line of commandFile not equal to text, into scratchFile.
std::string deleteFilterCommandLine(const std::string& text, const std::string& commandFile,
                                    const std::string& scratchFile);
// The append of text as a new last line of commandFile, and the bytes it adds: the line feed
// that the current last line lacks when endLastLineFirst, the text, and its own line feed.
struct AppendCommand {
    std::string line;
    std::string added;
};
AppendCommand appendCommand(const std::string& text, bool endLastLineFirst,
                            const std::string& commandFile);
std::string moveCommandLine(const std::string& from, const std::string& to);
std::string removeCommandLine(const std::string& first, const std::string& second);

// Whether a status from system() is a successful filter: grep exits 1 when it writes no
// line, which is a filter that removed every line.
bool filterSucceeded(int status);

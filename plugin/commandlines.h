#pragma once
// Forming the shell command lines of a run, a delete and a save.

#include <string>
#include <string_view>

// The text as one literal shell word: in single quotes, with each ' written as '\''.
std::string quoteForShell(std::string_view text);

std::string runCommandLine(std::string_view command);
// The filter of a delete: every line of commandFile not equal to text, into scratchFile.
std::string deleteFilterCommandLine(std::string_view text, std::string_view commandFile,
                                    std::string_view scratchFile);
// The append of text as a new last line of commandFile, and the bytes it adds: the line feed
// that the current last line lacks when endLastLineFirst, the text, and its own line feed.
struct AppendCommand {
    std::string line;
    std::string added;
};
AppendCommand appendCommand(std::string_view text, bool endLastLineFirst,
                            std::string_view commandFile);
std::string moveCommandLine(std::string_view from, std::string_view to);
std::string removeCommandLine(std::string_view first, std::string_view second);

// Whether a status from system() is a successful filter: grep exits 1 when it writes no
// line, which is a filter that removed every line.
bool filterSucceeded(int status);

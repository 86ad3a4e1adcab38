#pragma once
// Words for the shell, and command lines made of them from the templates in constants.h. A
// command line is filled word by word, never formatted: a text may hold any byte, % included.

#include <string>

// The text as one literal shell word: in single quotes, with each ' written as '\''.
std::string quoteForShell(const std::string& text);

// A path as one shell word: bare when no character in it means anything to the shell, so the
// box's fixed paths read as they are; quoted otherwise.
std::string pathWord(const std::string& path);

// The command line of a template: each %s takes the next word as it stands, %% is a lone %.
std::string commandLine(const char* pattern, const std::string& first);
std::string commandLine(const char* pattern, const std::string& first, const std::string& second);
std::string commandLine(const char* pattern, const std::string& first, const std::string& second,
                        const std::string& third);

/*
 * Builds shell command lines from templates by putting each word in as it stands, never through
 * printf-style formatting, so a word's own % signs pass through untouched. quoteForShell wraps any
 * text in single quotes, pathWord leaves a path bare only when each of its characters is in the
 * plain set, and the commandLine overloads gather their words into an array for filled.
 */
#include "shellwords.h"

#include <cstddef>

namespace {

bool isPlainPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == '+' || c == ',';
}

std::string filled(const char* pattern, const std::string* const words[], std::size_t count) {
    std::string line;
    std::size_t next = 0;
    for (const char* at = pattern; *at; ++at) {
        if (at[0] == '%' && at[1] == '%') {
            line += '%';
            ++at;
        } else if (at[0] == '%' && at[1] == 's' && next < count) {
            line += *words[next++];
            ++at;
        } else {
            line += *at;
        }
    }
    return line;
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

std::string pathWord(const std::string& path) {
    for (std::string::size_type i = 0; i < path.size(); ++i)
        if (!isPlainPathCharacter(path[i]))
            return quoteForShell(path);
    return path;
}

std::string commandLine(const char* pattern, const std::string& first) {
    const std::string* const words[] = {&first};
    return filled(pattern, words, 1);
}

std::string commandLine(const char* pattern, const std::string& first, const std::string& second) {
    const std::string* const words[] = {&first, &second};
    return filled(pattern, words, 2);
}

std::string commandLine(const char* pattern, const std::string& first, const std::string& second,
                        const std::string& third) {
    const std::string* const words[] = {&first, &second, &third};
    return filled(pattern, words, 3);
}

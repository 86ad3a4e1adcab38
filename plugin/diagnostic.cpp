/*
 * Writes lines prefixed "morvane: " to standard error and returns each text without the prefix.
 */
#include "diagnostic.h"

#include <cstdio>

std::string diagnose(const std::string& why) {
    std::fputs(("morvane: " + why + "\n").c_str(), stderr);
    return why;
}

std::string diagnoseFailure(const std::string& what) {
    std::perror(("morvane: " + what).c_str());
    return what;
}

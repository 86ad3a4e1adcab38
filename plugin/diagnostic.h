#pragma once
// The plug-in's lines on standard error, its only log: each begins "morvane: " and says what it
// did not do and why. Each function returns what it wrote after that beginning, so that an
// outcome can carry it too.

#include <string>

// Writes why as a line of its own.
std::string diagnose(const std::string& why);
// Writes what, then, as perror does, a colon, a blank and the text of the current error number.
std::string diagnoseFailure(const std::string& what);

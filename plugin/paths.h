#pragma once
// Where the plug-in's files are. plugin_exec takes the box's fixed paths (constants.h); the
// tests and the benchmark give paths of their own, so nothing else names a path.

#include <string>

struct Paths {
    std::string commandFile; // the saved commands, one per line
    std::string captureFile; // a run's standard output, which the output window reads
    std::string scratchFile; // the delete filter's output, in a directory of scratch files
};

// The box's paths, from constants.h.
Paths boxPaths();

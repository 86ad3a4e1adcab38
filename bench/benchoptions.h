#pragma once
// morvane-bench's command line.

#include <optional>
#include <string>
#include <vector>

struct BenchOptions {
    bool help = false;
    bool check = false;                        // --check: a goal missed is a failure
    std::string sandbox;                       // where the benchmarks' /tmp and /var live
    std::string ppcPlugin;                     // the stripped ppc32 morvane.so.0 to size; optional
    std::vector<std::string> benchmarkOptions; // --benchmark_*, passed on to Google Benchmark
};

// Parses argv; on a mistake returns nothing and sets error.
std::optional<BenchOptions> parseBenchOptions(int argc, char** argv, std::string& error);

extern const char* const benchUsage;

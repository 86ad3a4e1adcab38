#pragma once
// The benchmark's summary: the median of each benchmark collected while Google Benchmark's own
// lines go by, then one row per cost with the plug-in's figure, the baseline's, their ratio
// and whether the goal is met (or, for a cost no goal applies to, what it is), and the size of
// the stripped plug-in for the box.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class MedianCollector : public benchmark::ConsoleReporter {
  public:
    struct Median {
        double cpuNanoseconds = 0;
        std::map<std::string, double> counters;
    };

    // Colour escapes only for a terminal: in a file they are noise.
    explicit MedianCollector(bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    bool has(const std::string& name) const { return medians.count(name) != 0; }
    const Median& at(const std::string& name) const { return medians.at(name); }

  private:
    std::map<std::string, Median> medians;
};

// Prints the summary; ppcPluginBytes is the stripped ppc32 plug-in's size when it was given.
// Returns whether every goal was measured and met.
bool printSummary(const MedianCollector& medians, std::optional<long long> ppcPluginBytes);

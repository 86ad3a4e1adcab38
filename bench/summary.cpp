#include "summary.h"

#include <cstdio>

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
        if (run.aggregate_name == "median") {
            Median& median = medians[run.run_name.str()];
            // CPU time, not wall time: other work on a loaded machine disturbs it less.
            median.cpuNanoseconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [name, counter] : run.counters)
                median.counters[name] = counter.value;
        }
}

namespace {

// A duration in the unit that keeps it readable: "52.6 ns", "20.0 µs", "1.66 ms", "2.10 s".
std::string readableDuration(double nanoseconds) {
    static constexpr struct {
        double below;
        double divisor;
        int decimals;
        const char* unit;
    } units[] = {{1e3, 1, 1, "ns"}, {1e6, 1e3, 1, "µs"}, {1e9, 1e6, 2, "ms"}};
    char text[32];
    for (const auto& unit : units)
        if (nanoseconds < unit.below) {
            std::snprintf(text, sizeof text, "%.*f %s", unit.decimals, nanoseconds / unit.divisor,
                          unit.unit);
            return text;
        }
    std::snprintf(text, sizeof text, "%.2f s", nanoseconds / 1e9);
    return text;
}

std::string bytes(double count) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f B", count);
    return text;
}

// The text with spaces before it to fill width columns; printf's widths count bytes, and
// "µ" takes two.
std::string alignedRight(const std::string& text, std::size_t width) {
    std::size_t columns = 0;
    for (const char byte : text)
        columns += (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
    return std::string(width > columns ? width - columns : 0, ' ') + text;
}

// One cost: the plug-in's figure against the baseline's, met when their ratio is at most
// the goal. Returns whether it was met.
bool row(const char* cost, double plugin, double baseline, double goal,
         std::string (*show)(double)) {
    const double ratio = plugin / baseline;
    const bool met = ratio <= goal;
    std::printf("%-44s %s %s %9.2f   <= %-4.1f %s\n", cost, alignedRight(show(plugin), 12).c_str(),
                alignedRight(show(baseline), 12).c_str(), ratio, goal, met ? "met" : "MISSED");
    return met;
}

// A cost that has no goal, with what it is instead.
void rowWithoutGoal(const char* cost, const std::string& plugin, const char* instead) {
    std::printf("%-44s %s %12s %9s   %s\n", cost, alignedRight(plugin, 12).c_str(), "-", "-",
                instead);
}

// Returns whether every goal was met; false when a cost could not be measured.
bool printCosts(const MedianCollector& medians) {
    for (const char* name :
         {"output_fill", "output_fill_baseline", "command_window_open/0",
          "command_window_open/1000", "command_file_baseline", "command_window_refresh",
          "screen_dump/10", "screen_dump/1000000", "screen_picture/10", "screen_picture/1000000"})
        if (!medians.has(name)) {
            std::printf("\n(no summary of the costs: %s was not run)\n", name);
            return false;
        }
    const auto& fill = medians.at("output_fill");
    const auto& fillBase = medians.at("output_fill_baseline");
    const double fillLines = fill.counters.at("lines");
    const double baseLines = fillBase.counters.at("lines");
    const auto& open0 = medians.at("command_window_open/0");
    const auto& open = medians.at("command_window_open/1000");
    const auto& readBase = medians.at("command_file_baseline");
    const auto& refresh = medians.at("command_window_refresh");
    const double perRefresh = refresh.cpuNanoseconds / refresh.counters.at("refreshes_per_round");

    std::printf("\n%-44s %12s %12s %9s   %s\n", "cost (median CPU time)", "plug-in", "baseline",
                "ratio", "goal");
    bool met = row("output fill: time per line", fill.cpuNanoseconds / fillLines,
                   fillBase.cpuNanoseconds / baseLines, 1.5, readableDuration);
    met = row("output fill: heap per line", fill.counters.at("heap_bytes_per_line"),
              fillBase.counters.at("heap_bytes_per_line"), 2, bytes) &&
          met;
    met = row("command window open, 1,000 lines: file part",
              open.cpuNanoseconds - open0.cpuNanoseconds, readBase.cpuNanoseconds, 1.5,
              readableDuration) &&
          met;
    rowWithoutGoal("command window open: widgets (empty file)",
                   readableDuration(open0.cpuNanoseconds), "fixed");
    met = row("command window refresh, 1,000 lines", perRefresh, readBase.cpuNanoseconds, 1.5,
              readableDuration) &&
          met;
    // The dump writes every entry of every list, by design: its cost grows with them, so it
    // is shown as the time each entry adds, with no goal.
    const double dumpGrowth = (medians.at("screen_dump/1000000").cpuNanoseconds -
                               medians.at("screen_dump/10").cpuNanoseconds) /
                              (1000000 - 10);
    rowWithoutGoal("screen dump: time per entry (1,000,000 vs 10)", readableDuration(dumpGrowth),
                   "none: writes every entry");
    met = row("screen picture: 1,000,000 entries vs 10",
              medians.at("screen_picture/1000000").cpuNanoseconds,
              medians.at("screen_picture/10").cpuNanoseconds, 1.2, readableDuration) &&
          met;
    std::printf("(output fill: the window read %.0f of the file's %.0f lines, stopping at its "
                "limit; times and heap are per line read)\n",
                fillLines, baseLines);
    return met;
}

} // namespace

bool printSummary(const MedianCollector& medians, std::optional<long long> ppcPluginBytes) {
    const bool met = printCosts(medians);
    if (ppcPluginBytes)
        std::printf("%-44s %12lld bytes\n", "ppc32 morvane.so.0, stripped", *ppcPluginBytes);
    else
        std::printf("%-44s %12s (not given)\n", "ppc32 morvane.so.0, stripped", "-");
    return met;
}

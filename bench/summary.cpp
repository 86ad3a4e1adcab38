/*
 * Collects each benchmark's median while Google Benchmark reports, then prints one summary table
 * from those medians. MedianCollector passes each batch of runs on to the console reporter and
 * keeps only the median rows, keyed by run name, as CPU nanoseconds plus counters. printSummary
 * calls printCosts, which needs every one of its fifteen names. From them it derives per-line,
 * per-refresh and per-entry figures and prints rows against baselines and floors, ANDing the goals
 * met. printSummary then adds the plug-in's size. It must be called after the benchmarks have run,
 * so that the medians are filled.
 */
#include "summary.h"

#include <cstdio>

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    // Passed on first, so Google Benchmark's own lines still print in full.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
        if (run.aggregate_name == "median") {
            // Keys look like "command_window_open/1000", the names printCosts asks for. A second
            // median under the same name overwrites the first.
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
    // The first unit whose limit is above the value is used. For example, 20000 ns is below 1e6,
    // so it is divided by 1e3 and printed as "20.0 µs". Values of 1e9 ns and above fall through to
    // seconds.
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
    // A baseline of 0 makes the ratio infinite, or NaN when the plug-in's figure is also 0. Either
    // way the comparison is false and the row shows MISSED.
    const double ratio = plugin / baseline;
    const bool met = ratio <= goal;
    std::printf("%-52s %s %s %9.2f   <= %-4.1f %s\n", cost, alignedRight(show(plugin), 12).c_str(),
                alignedRight(show(baseline), 12).c_str(), ratio, goal, met ? "met" : "MISSED");
    return met;
}

// A cost against a baseline that sets no goal (the machine's floor, say), with what it is.
void rowWithoutGoal(const char* cost, double plugin, double baseline, std::string (*show)(double),
                    const char* instead) {
    // Rows without a goal print the ratio only and never change the returned result.
    std::printf("%-52s %s %s %9.2f   %s\n", cost, alignedRight(show(plugin), 12).c_str(),
                alignedRight(show(baseline), 12).c_str(), plugin / baseline, instead);
}

void rowAgainstFloor(const char* cost, double plugin, double floor, std::string (*show)(double)) {
    // The floor rows are for reading only: they take no part in met.
    rowWithoutGoal(cost, plugin, floor, show, "floor");
}

// A cost that has no goal, with what it is instead.
void rowWithoutGoal(const char* cost, const std::string& plugin, const char* instead) {
    std::printf("%-52s %s %12s %9s   %s\n", cost, alignedRight(plugin, 12).c_str(), "-", "-",
                instead);
}

void heading(const char* text) {
    std::printf("%s\n", text);
}

// Returns whether every goal was met; false when a cost could not be measured.
bool printCosts(const MedianCollector& medians) {
    // If any name is missing, no rows are printed and the result is false. For example,
    // --benchmark_filter=output leaves out command_window_open/0.
    for (const char* name :
         {"output_fill", "output_fill_baseline", "output_list_baseline", "command_window_open/0",
          "command_window_open/1000", "command_file_baseline", "command_list_baseline",
          "command_window_refresh", "command_list_refresh_baseline", "stand_in_entry",
          "bare_string", "screen_dump/10", "screen_dump/1000000", "screen_picture/10",
          "screen_picture/1000000"})
        if (!medians.has(name)) {
            std::printf("\n(no summary of the costs: %s was not run)\n", name);
            return false;
        }
    const auto& fill = medians.at("output_fill");
    const auto& fillFloor = medians.at("output_fill_baseline");
    const auto& fillBase = medians.at("output_list_baseline");
    const double fillLines = fill.counters.at("lines");
    const double floorLines = fillFloor.counters.at("lines");
    // The round's median CPU time is divided by the lines the window listed, which excludes the
    // cut notice.
    const double fillTime = fill.cpuNanoseconds / fillLines;
    const double fillHeap = fill.counters.at("heap_bytes_per_line");
    const auto& open0 = medians.at("command_window_open/0");
    const auto& open = medians.at("command_window_open/1000");
    // Subtracting the empty-file open removes the widgets' fixed cost and leaves the part that the
    // 1,000 lines add. The heap difference is divided by 1000 to match the "/1000" run.
    const double openTime = open.cpuNanoseconds - open0.cpuNanoseconds;
    const double openHeap =
        (open.counters.at("heap_bytes") - open0.counters.at("heap_bytes")) / 1000;
    const auto& listBase = medians.at("command_list_baseline");
    const auto& readFloor = medians.at("command_file_baseline");
    const auto& refresh = medians.at("command_window_refresh");
    const auto& refreshBase = medians.at("command_list_refresh_baseline");
    // A round holds several refreshes, so the time is divided by that round's counter to give one
    // refresh.
    const double perRefresh = refresh.cpuNanoseconds / refresh.counters.at("refreshes_per_round");
    const auto& entry = medians.at("stand_in_entry");
    const auto& bare = medians.at("bare_string");

    std::printf("\n%-52s %12s %12s %9s   %s\n", "cost (median CPU time)", "plug-in", "baseline",
                "ratio", "goal");
    heading("against the least the toolkit contract needs (fgets, one entry a line, a key copy "
            "a command):");
    // &= evaluates every row, unlike &&, so each row still prints after one is missed.
    bool met = row("output fill: time per line", fillTime,
                   fillBase.cpuNanoseconds / fillBase.counters.at("lines"), 1.2, readableDuration);
    met &= row("output fill: heap per line", fillHeap, fillBase.counters.at("heap_bytes_per_line"),
               1.2, bytes);
    met &= row("command window open, 1,000 lines: file part", openTime, listBase.cpuNanoseconds,
               1.2, readableDuration);
    met &= row("command window open, 1,000 lines: heap per line", openHeap,
               listBase.counters.at("heap_bytes_per_line"), 1.2, bytes);
    met &= row("command window refresh, 1,000 lines", perRefresh,
               refreshBase.cpuNanoseconds / refreshBase.counters.at("refreshes_per_round"), 1.2,
               readableDuration);
    heading("the stand-in toolkit's share (no box uses it):");
    met &= row("stand-in entry vs bare std::string: heap per entry",
               entry.counters.at("heap_bytes_per_entry"), bare.counters.at("heap_bytes_per_entry"),
               1.5, bytes);
    rowWithoutGoal("stand-in entry vs bare std::string: time per entry",
                   entry.cpuNanoseconds / entry.counters.at("entries"),
                   bare.cpuNanoseconds / bare.counters.at("entries"), readableDuration, "none");
    rowWithoutGoal("command window open: widgets (empty file)",
                   readableDuration(open0.cpuNanoseconds), "fixed");
    heading("the machine's floor (fgets into a std::vector<std::string>, no toolkit):");
    // Here the plug-in's time per listed line is set against the floor's time per line over the
    // whole file.
    rowAgainstFloor("output fill: time per line", fillTime, fillFloor.cpuNanoseconds / floorLines,
                    readableDuration);
    rowAgainstFloor("output fill: heap per line", fillHeap,
                    fillFloor.counters.at("heap_bytes_per_line"), bytes);
    rowAgainstFloor("command window open, 1,000 lines: file part", openTime,
                    readFloor.cpuNanoseconds, readableDuration);
    rowAgainstFloor("command window refresh, 1,000 lines", perRefresh, readFloor.cpuNanoseconds,
                    readableDuration);
    heading("drawing:");
    // The dump writes every entry of every list, by design: its cost grows with them, so it
    // is shown as the time each entry adds, with no goal.
    const double dumpGrowth = (medians.at("screen_dump/1000000").cpuNanoseconds -
                               medians.at("screen_dump/10").cpuNanoseconds) /
                              (1000000 - 10);
    rowWithoutGoal("screen dump: time per entry (1,000,000 vs 10)", readableDuration(dumpGrowth),
                   "none: writes every entry");
    // Unlike the dump, the picture has a goal: its median at 1,000,000 entries may be at most 1.2
    // times its median at 10.
    met &= row("screen picture: 1,000,000 entries vs 10",
               medians.at("screen_picture/1000000").cpuNanoseconds,
               medians.at("screen_picture/10").cpuNanoseconds, 1.2, readableDuration);
    // The line counts print as whole numbers through %.0f.
    std::printf("(output fill: the window and its baseline read %.0f of the file's %.0f lines, "
                "stopping at the window's limit; the floor reads them all; times and heap are per "
                "line read)\n",
                fillLines, floorLines);
    return met;
}

} // namespace

bool printSummary(const MedianCollector& medians, std::optional<long long> ppcPluginBytes) {
    // The size line prints even when the costs could not be summarised, and it never changes the
    // result.
    const bool met = printCosts(medians);
    if (ppcPluginBytes)
        std::printf("%-52s %12lld bytes\n", "ppc32 morvane.so.0, stripped", *ppcPluginBytes);
    else
        std::printf("%-52s %12s (not given)\n", "ppc32 morvane.so.0, stripped", "-");
    return met;
}

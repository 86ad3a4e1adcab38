/*
 * Turns morvane-bench's arguments into BenchOptions and keeps the usage text that is printed with
 * any mistake. Arguments are read left to right. Anything not starting with '-', and everything
 * after "--", is an operand. --help ends parsing at once. Each --benchmark_ option is kept
 * unchanged for Google Benchmark, and any other option is an error. The first operand is the
 * sandbox and an optional second one the plug-in to size.
 */
#include "benchoptions.h"

#include <string_view>

const char* const benchUsage =
    "usage: morvane-bench [--check] [--benchmark_OPTION...] SANDBOX_DIR [STRIPPED_PPC_PLUGIN]\n"
    "Measures the plug-in's windows and readers against plain baselines, inside a sandbox\n"
    "whose /tmp and /var/kovrin are under SANDBOX_DIR (made if missing), and prints a summary\n"
    "of the medians with each goal met or missed.\n"
    "  STRIPPED_PPC_PLUGIN   the cross-built morvane.so.0, stripped: a 32-bit big-endian\n"
    "                        PowerPC ELF shared object without a symbol table, whose size\n"
    "                        the summary gives\n"
    "  --check               exit with status 3 unless every goal was measured and met\n"
    "  --benchmark_OPTION    an option of Google Benchmark, e.g. --benchmark_filter=output\n"
    "  --help                this text\n"
    "exit status: 0 done, 1 error, 2 usage, 3 with --check, a goal missed or not measured\n";

std::optional<BenchOptions> parseBenchOptions(int argc, char** argv, std::string& error) {
    BenchOptions options;
    std::vector<std::string> operands;
    bool onlyOperands = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An empty argument counts as an operand, so "" given first becomes an empty sandbox path.
        if (onlyOperands || argument.empty() || argument[0] != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            onlyOperands = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returning here leaves every later argument unchecked, even a bad one, and sandbox
            // stays empty.
            options.help = true;
            return options;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument.rfind("--benchmark_", 0) == 0) {
            options.benchmarkOptions.emplace_back(argument);
        } else {
            error = "unknown option " + std::string(argument);
            return std::nullopt;
        }
    }
    if (operands.empty()) {
        error = "no sandbox directory given";
        return std::nullopt;
    }
    // For example, "--check dir plugin extra" has three operands and is refused.
    if (operands.size() > 2) {
        error = "too many arguments";
        return std::nullopt;
    }
    options.sandbox = operands[0];
    if (operands.size() == 2)
        options.ppcPlugin = operands[1];
    return options;
}

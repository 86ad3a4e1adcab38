// The plug-in's own costs, each beside a baseline that does the least the job needs (fgets
// lines into a std::vector<std::string>) on the same data, in the same process and run.
// Prints Google Benchmark's lines, then a summary of the medians against their goals.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "benchoptions.h"
#include "cairopainter.h"
#include "console.h"
#include "constants.h"
#include "currentscreen.h"
#include "desktop.h"
#include "elistbox.h"
#include "ewindow.h"
#include "heapusage.h"
#include "keysources.h"
#include "listboxstate.h"
#include "ppcplugin.h"
#include "sandbox.h"
#include "screendump.h"
#include "screenmodel.h"
#include "shell.h"
#include "summary.h"
#include "widgetstate.h"

namespace {

constexpr int outputLines = 1000000;
// The command window lists at most this many lines of its file, and reads no further, so the
// file holds as many: both it and the baseline read every line.
constexpr int commandLines = static_cast<int>(commandListLineLimit);
constexpr int refreshesPerRound = 10;

void writeFile(const char* path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + path);
}

std::string numberedLines(int count, const char* prefix) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + '\n';
    return text;
}

// The baseline: every line of the file, read with fgets into a vector of strings.
std::vector<std::string> readLines(const char* path) {
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return lines;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file))
        lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

// The output lines an output window lists: its entries but the notice that the output was cut.
std::size_t outputLinesOf(const eWidget& window) {
    for (const eWidget* child : WidgetState::of(window).children())
        if (auto* list = dynamic_cast<const eListBoxBase*>(child)) {
            const std::vector<eListBoxEntry*>& entries = ListBoxState::of(*list).entries();
            const std::size_t count = entries.size();
            const bool cut = count > 0 && entries.back()->getText() == outputCutNotice;
            return count - (cut ? 1 : 0);
        }
    return 0;
}

// Keys for the command window: to the save button, then ok presses with an empty field,
// each of which refreshes the list, then exit.
std::vector<eRCKey> refreshKeys(int refreshes) {
    std::vector<eRCKey> keys(3, eRCKey{eKeyCode::down, {}});
    keys.insert(keys.end(), static_cast<std::size_t>(refreshes), eRCKey{eKeyCode::ok, {}});
    keys.push_back({eKeyCode::exit, {}});
    return keys;
}

void outputFillBaseline(benchmark::State& state) {
    std::size_t lines = 0, heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::vector<std::string> read = readLines(captureFilePath);
        heap = heapInUse() - before;
        lines = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["heap_bytes_per_line"] = static_cast<double>(heap) / static_cast<double>(lines);
}

void outputFill(benchmark::State& state) {
    std::size_t lines = 0, heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::optional<console> window(std::in_place);
        heap = heapInUse() - before;
        lines = outputLinesOf(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["heap_bytes_per_line"] = static_cast<double>(heap) / static_cast<double>(lines);
}

void commandFileBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> read = readLines(commandFilePath);
        benchmark::DoNotOptimize(read.data());
    }
}

void commandWindowOpen(benchmark::State& state) {
    writeFile(commandFilePath, numberedLines(static_cast<int>(state.range(0)), "echo command "));
    for (auto _ : state) {
        std::optional<shell> window(std::in_place);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    writeFile(commandFilePath, numberedLines(commandLines, "echo command "));
}

void commandWindowRefresh(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<shell> window(std::in_place);
        ScriptedKeys keys(refreshKeys(refreshesPerRound));
        Desktop::instance().setKeySource(&keys);
        window->show();
        state.ResumeTiming();
        window->exec();
        state.PauseTiming();
        window->hide();
        window.reset();
        Desktop::instance().setKeySource(nullptr);
        state.ResumeTiming();
    }
    state.counters["refreshes_per_round"] = refreshesPerRound;
}

// A shown output window whose list holds count entries.
class ListScreen {
  public:
    explicit ListScreen(int count) {
        window.cmove(ePoint(70, 80));
        window.cresize(eSize(580, 450));
        auto* list = new eListBox<eListBoxEntryText>(&window);
        list->move(ePoint(10, 10));
        list->resize(eSize(560, 390));
        for (int i = 0; i < count; ++i)
            new eListBoxEntryText(list, std::to_string(i) + '\n');
        window.show();
    }
    ~ListScreen() { window.hide(); }
    const eWidget& shown() const { return window; }

  private:
    eWindow window;
};

void screenDump(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    std::ofstream discard("/dev/null");
    for (auto _ : state)
        writeScreen(discard, currentScreen(render::Lists::everyEntry), screen.shown().getText(), 1);
}

// The picture: the screen model, then Cairo drawing it, as --screenshot does before writing.
void screenPicture(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    std::string error;
    const std::unique_ptr<CairoPainter> painter = CairoPainter::create(error);
    if (!painter) {
        state.SkipWithError(error.c_str());
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, render::Screen::width,
                                                          render::Screen::height);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        painter->paint(cr, currentScreen(render::Lists::rowsInView));
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<BenchOptions> options = parseBenchOptions(argc, argv, error);
    if (!options) {
        std::cerr << "morvane-bench: " << error << '\n' << benchUsage;
        return 2;
    }
    if (options->help) {
        std::cout << benchUsage;
        return 0;
    }
    // Google Benchmark takes the options it knows out of the arguments; any left is unknown.
    std::vector<std::string> arguments = {argv[0], "--benchmark_repetitions=5",
                                          "--benchmark_report_aggregates_only=true"};
    arguments.insert(arguments.end(), options->benchmarkOptions.begin(),
                     options->benchmarkOptions.end());
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    int count = static_cast<int>(pointers.size());
    benchmark::Initialize(&count, pointers.data());
    if (count > 1) {
        std::cerr << "morvane-bench: unknown option " << pointers[1] << '\n' << benchUsage;
        return 2;
    }
    // Sized before the sandbox, in which the machine's /tmp is no longer seen.
    std::optional<long long> ppcPluginBytes;
    if (!options->ppcPlugin.empty() &&
        !(ppcPluginBytes = strippedPpcPluginSize(options->ppcPlugin, error))) {
        std::cerr << "morvane-bench: " << error << '\n' << benchUsage;
        return 2;
    }
    const std::string problem = enterSandbox(options->sandbox, {}, {});
    if (!problem.empty()) {
        std::cerr << "morvane-bench: " << problem << '\n';
        return 1;
    }
    if (mkdir("/var/kovrin/config", 0755) != 0 && errno != EEXIST) {
        std::perror("morvane-bench: /var/kovrin/config");
        return 1;
    }
    writeFile(captureFilePath, numberedLines(outputLines, ""));
    writeFile(commandFilePath, numberedLines(commandLines, "echo command "));

    benchmark::RegisterBenchmark("output_fill_baseline", outputFillBaseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("output_fill", outputFill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("command_file_baseline", commandFileBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_window_open", commandWindowOpen)
        ->Arg(0)
        ->Arg(commandLines)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_window_refresh", commandWindowRefresh)
        ->Unit(benchmark::kMicrosecond);
    for (auto* draw : {benchmark::RegisterBenchmark("screen_dump", screenDump),
                       benchmark::RegisterBenchmark("screen_picture", screenPicture)})
        draw->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

    MedianCollector medians(isatty(STDOUT_FILENO) == 1);
    benchmark::RunSpecifiedBenchmarks(&medians);
    const bool met = printSummary(medians, ppcPluginBytes);
    benchmark::Shutdown();
    if (options->check && !met) {
        std::cerr << "morvane-bench: --check: a goal was missed, or not measured\n";
        return 3;
    }
    return 0;
}

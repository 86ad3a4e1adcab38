// The plug-in's own costs, each beside a baseline that does the least the job needs through the
// same toolkit contract (fgets lines, one list entry each, and a key copy for a command), on the
// same data, in the same process and run; the stand-in toolkit's own share (an entry against a
// bare std::string); and the machine's floor (fgets lines into a std::vector<std::string>).
// Prints Google Benchmark's lines, then a summary of the medians against their goals.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchoptions.h"
#include "cairopainter.h"
#include "console.h"
#include "constants.h"
#include "currentscreen.h"
#include "desktop.h"
#include "ecombobox.h"
#include "elistbox.h"
#include "ewindow.h"
#include "heapusage.h"
#include "keysources.h"
#include "listboxstate.h"
#include "paths.h"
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
// The box's paths, in the sandbox.
const Paths benchPaths = boxPaths();
// The stand-in's entries against bare strings: as many as the output window lists at most.
constexpr std::size_t entriesCompared = outputLineLimit;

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

// The least an output window does through the contract: up to maxLines lines, each read with
// fgets and made one entry of list, as read; the number made.
std::size_t fillOutputList(eListBoxBase* list, const char* path, std::size_t maxLines) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    std::size_t lines = 0;
    char buffer[1024];
    while (lines < maxLines && std::fgets(buffer, sizeof buffer, file)) {
        new eListBoxEntryText(list, buffer);
        ++lines;
    }
    std::fclose(file);
    return lines;
}

// The least a command list does through the contract: each line read with fgets, less its last
// character, made one entry whose key points to a copy of its own, kept in keys (a deque, which
// never moves what it holds); the first entry made current.
void fillCommandList(eComboBox& combo, const char* path, std::deque<eString>& keys) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return;
    eListBoxEntryText* first = nullptr;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        if (const std::size_t length = std::strlen(buffer))
            buffer[length - 1] = '\0';
        keys.emplace_back(buffer);
        auto* entry = new eListBoxEntryText(combo.getList(), keys.back(), &keys.back());
        if (!first)
            first = entry;
    }
    std::fclose(file);
    if (first)
        combo.setCurrent(first, false);
}

// A window holding an empty command list, for the baselines, as the command window holds it.
class CommandListWindow {
  public:
    CommandListWindow() : window(0), combo(new eComboBox(&window, 10, nullptr, 1, "eComboBox")) {}
    eComboBox& list() { return *combo; }

  private:
    eWindow window;
    eComboBox* combo; // the window's child
};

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
        std::optional<console> window(std::in_place, captureFilePath);
        heap = heapInUse() - before;
        lines = outputLinesOf(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["heap_bytes_per_line"] = static_cast<double>(heap) / static_cast<double>(lines);
}

// The heap a command window with this command file holds, measured once: it is the same each
// time.
std::size_t commandWindowHeap() {
    const std::size_t before = heapInUse();
    std::optional<shell> window(std::in_place, benchPaths);
    return heapInUse() - before;
}

void commandFileBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> read = readLines(commandFilePath);
        benchmark::DoNotOptimize(read.data());
    }
}

void commandWindowOpen(benchmark::State& state) {
    writeFile(commandFilePath, numberedLines(static_cast<int>(state.range(0)), "echo command "));
    state.counters["heap_bytes"] = static_cast<double>(commandWindowHeap());
    for (auto _ : state) {
        std::optional<shell> window(std::in_place, benchPaths);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    writeFile(commandFilePath, numberedLines(commandLines, "echo command "));
}

void commandWindowRefresh(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<shell> window(std::in_place, benchPaths);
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

void outputListBaseline(benchmark::State& state) {
    std::size_t lines = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<eWindow> window(std::in_place, 0);
        auto* list = new eListBox<eListBoxEntryText>(&*window);
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        lines = fillOutputList(list, captureFilePath, outputLineLimit);
        state.PauseTiming();
        heap = heapInUse() - before;
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["heap_bytes_per_line"] = static_cast<double>(heap) / static_cast<double>(lines);
}

void commandListBaseline(benchmark::State& state) {
    std::size_t heap = 0;
    {
        CommandListWindow window;
        std::deque<eString> keys;
        const std::size_t before = heapInUse();
        fillCommandList(window.list(), commandFilePath, keys);
        heap = heapInUse() - before;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<CommandListWindow> window(std::in_place);
        std::deque<eString> keys;
        state.ResumeTiming();
        fillCommandList(window->list(), commandFilePath, keys);
        state.PauseTiming();
        window.reset();
        keys.clear();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_line"] = static_cast<double>(heap) / commandLines;
}

void commandListRefreshBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<CommandListWindow> window(std::in_place);
        std::deque<eString> keys;
        fillCommandList(window->list(), commandFilePath, keys);
        state.ResumeTiming();
        for (int refresh = 0; refresh < refreshesPerRound; ++refresh) {
            window->list().getList()->clearList();
            keys.clear();
            fillCommandList(window->list(), commandFilePath, keys);
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["refreshes_per_round"] = refreshesPerRound;
}

// The texts of the entries compared: the output window's lines.
std::vector<eString> comparedTexts() {
    std::vector<eString> texts;
    for (std::size_t i = 1; i <= entriesCompared; ++i)
        texts.emplace_back(std::to_string(i) + '\n');
    return texts;
}

// Makes, each round, a Holder and in it one entry of each compared text with make, timing the
// entries alone, and gives the heap each takes.
template <class Holder, class Make> void measureEntries(benchmark::State& state, Make make) {
    const std::vector<eString> texts = comparedTexts();
    std::size_t heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Holder> holder(std::in_place);
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        for (const eString& text : texts)
            make(*holder, text);
        state.PauseTiming();
        heap = heapInUse() - before;
        holder.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entriesCompared);
    state.counters["heap_bytes_per_entry"] =
        static_cast<double>(heap) / static_cast<double>(entriesCompared);
}

// A list in a window, which holds its entries by pointer.
struct ListHolder {
    eWindow window{0};
    eListBox<eListBoxEntryText>* list = new eListBox<eListBoxEntryText>(&window);
};

// The stand-in toolkit's entry.
void standInEntry(benchmark::State& state) {
    measureEntries<ListHolder>(state, [](ListHolder& holder, const eString& text) {
        new eListBoxEntryText(holder.list, text);
    });
}

// Its bare counterpart: a std::string of the same text, made with new and held by pointer.
void bareString(benchmark::State& state) {
    using Strings = std::vector<std::unique_ptr<std::string>>;
    measureEntries<Strings>(state, [](Strings& strings, const eString& text) {
        strings.emplace_back(new std::string(text));
    });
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
    benchmark::RegisterBenchmark("output_list_baseline", outputListBaseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("command_file_baseline", commandFileBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_window_open", commandWindowOpen)
        ->Arg(0)
        ->Arg(commandLines)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_list_baseline", commandListBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_window_refresh", commandWindowRefresh)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("command_list_refresh_baseline", commandListRefreshBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("stand_in_entry", standInEntry)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare_string", bareString)->Unit(benchmark::kMillisecond);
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

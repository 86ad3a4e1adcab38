// morvane-host: a stand-in for the host application. It loads a plug-in with dlopen, the way
// the real host does, and drives it with scripted or typed keys.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "appendedfile.h"
#include "calltrace.h"
#include "childsignals.h"
#include "currentscreen.h"
#include "desktop.h"
#include "ewidget.h"
#include "heapusage.h"
#include "hostoptions.h"
#include "keyscript.h"
#include "keysources.h"
#include "plugin.h"
#include "sandbox.h"
#include "screendump.h"
#include "screenmodel.h"
#include "skin.h"
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
#include "screenshots.h"
#include "terminalui.h"
#endif

namespace {

enum ExitStatus {
    done = 0,
    failed = 1,
    usage = 2,
    keysUsedUp = 3,
    pluginFailed = 4,
    keysLeftOver = 5,
};

// The file called name in the host program's own directory (the build's), or name itself
// where that cannot be read.
std::string besideHost(const std::string& name) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return name;
    std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + name;
}

bool openOutput(const std::string& path, AppendedFile& stream) {
    if (path.empty())
        return true;
    if (!stream.open(path)) {
        std::cerr << "morvane-host: cannot write " << path << '\n';
        return false;
    }
    return true;
}

// What the host writes while the plug-in runs, and what it keeps of the windows that waited.
struct Records {
    AppendedFile dump, trace, heap;
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
    std::unique_ptr<Screenshots> screenshots;
#endif
    bool screenshotFailed = false;
    int screens = 0; // how many times a window waited for a key
    const eWidget* lastWaiting = nullptr;

    bool takesPictures() const {
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        return screenshots != nullptr;
#else
        return false;
#endif
    }
    // Opens the directory of --screenshot; false with error set when it cannot.
    bool openPictures(const std::string& dir, std::string& error) {
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        screenshots = Screenshots::open(dir, error);
        return screenshots != nullptr;
#else
        error = "this host was built without pictures (Cairo), so it cannot write " + dir;
        return false;
#endif
    }
    // Writes screen as the next picture, unless writing one failed before.
    void writePicture(const render::Screen& screen) {
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        if (!screenshots || screenshotFailed)
            return;
        std::string problem;
        screenshotFailed = !screenshots->write(screen, screens, problem);
        if (screenshotFailed)
            std::cerr << "morvane-host: --screenshot: " << problem << '\n';
#else
        static_cast<void>(screen);
#endif
    }
};

// Where the keys come from: whichever of these openKeys made.
struct Keys {
    std::unique_ptr<ScriptedKeys> script;
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
    std::unique_ptr<TerminalUi> terminal;
#endif
    std::unique_ptr<TypedKeys> typed;

    KeySource* source() const {
        if (script)
            return script.get();
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        if (terminal)
            return terminal.get();
#endif
        return typed.get();
    }
};

// Chooses where the keys come from: the script of --keys; else, when standard input is a
// terminal, the person at it, who sees the screen drawn there while what the host and the
// commands write goes to a log in the sandbox, or without one beside the host program (in the
// build, never in whatever directory it was started from); else key lines on standard input, each
// read after the last screen is written to standard output. Returns done, or the exit status of a
// mistake with error set.
ExitStatus openKeys(const HostOptions& options, const Records& records, Keys& keys,
                    std::string& error) {
    if (options.keys) {
        KeyScript script = parseKeyScript(*options.keys);
        if (!script.error.empty()) {
            error = "--keys: " + script.error;
            return usage;
        }
        keys.script = std::make_unique<ScriptedKeys>(std::move(script.keys));
    } else if (isatty(STDIN_FILENO)) {
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        const std::string log =
            options.root.empty() ? besideHost("morvane.log") : options.root + "/morvane.log";
        keys.terminal = TerminalUi::open(log, error);
#else
        error = "this host was built without the terminal screen (ncurses): give --keys, or "
                "key lines on a standard input that is no terminal";
#endif
    } else {
        keys.typed = TypedKeys::fromStandardInput(
            [&records] {
                if (records.lastWaiting)
                    writeScreen(std::cout, currentScreen(render::Lists::everyEntry),
                                records.lastWaiting->getText(), records.screens);
                std::cout << "keys> " << std::flush;
            },
            error);
    }
    return keys.source() ? done : failed;
}

// What the host does each time a window waits for a key: counts the screen, notes the heap in
// use, draws the terminal, and writes the screen to the dump and as a picture.
std::function<void(const eWidget&)> makeWaitObserver(Records& records, const Keys& keys) {
    return [&records, &keys](const eWidget& waiting) {
        records.lastWaiting = &waiting;
        ++records.screens;
        if (records.heap.is_open())
            records.heap << heapInUse() << std::endl;
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
        if (keys.terminal)
            keys.terminal->draw();
#else
        static_cast<void>(keys);
#endif
        if (!records.dump.is_open() && !records.takesPictures())
            return;
        // The dump writes every entry of every list; a picture, only the rows it shows.
        const render::Screen screen = currentScreen(
            records.dump.is_open() ? render::Lists::everyEntry : render::Lists::rowsInView);
        if (records.dump.is_open()) {
            writeScreen(records.dump, screen, waiting.getText(), records.screens);
            records.dump.flush();
        }
        records.writePicture(screen);
    };
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<HostOptions> options = parseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "morvane-host: " << error << '\n' << hostUsage;
        return usage;
    }
    if (options->help) {
        std::cout << hostUsage;
        return done;
    }
    Records records;
    Keys keys;
    if (const ExitStatus status = openKeys(*options, records, keys, error); status != done) {
        std::cerr << "morvane-host: " << error << '\n';
        return status;
    }

    // Files named on the command line are opened before the sandbox changes what /tmp is.
    if (!openOutput(options->dumpFile, records.dump) ||
        !openOutput(options->traceFile, records.trace) ||
        !openOutput(options->heapFile, records.heap))
        return failed;
    if (!options->screenshotDir.empty() && !records.openPictures(options->screenshotDir, error)) {
        std::cerr << "morvane-host: --screenshot: " << error << '\n';
        return failed;
    }

    const std::string pluginPath =
        options->plugin.empty() ? besideHost("morvane.so.0") : options->plugin;
    void* plugin = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::cerr << "morvane-host: cannot load " << pluginPath << ": " << dlerror() << '\n';
        return failed;
    }
    auto* pluginExec = reinterpret_cast<int (*)(PluginParam*)>(dlsym(plugin, "plugin_exec"));
    if (!pluginExec) {
        std::cerr << "morvane-host: " << pluginPath << " has no plugin_exec\n";
        return failed;
    }

    if (!options->root.empty()) {
        const std::string problem = enterSandbox(options->root, options->binds, options->tmpfs);
        if (!problem.empty()) {
            std::cerr << "morvane-host: " << problem << '\n';
            return failed;
        }
    }

    const std::string childSignalProblem = setUpChildSignals(options->childSignals);
    if (!childSignalProblem.empty()) {
        std::cerr << "morvane-host: " << childSignalProblem << '\n';
        return failed;
    }

    if (options->fontSize)
        skin::setFontSize(*options->fontSize);
    if (records.trace.is_open())
        CallTrace::setOutput(&records.trace);
#ifdef MORVANE_HOST_TERMINAL_AND_PICTURES
    if (keys.terminal && !keys.terminal->start(error)) {
        std::cerr << "morvane-host: " << error << '\n';
        return failed;
    }
#endif

    Desktop& desktop = Desktop::instance();
    desktop.setWaitObserver(makeWaitObserver(records, keys));
    desktop.setExhaustedHandler([](const eWidget& waiting) {
        std::cerr << "morvane-host: no keys left while \"" << waiting.getText()
                  << "\" waits for a key\n";
        std::exit(keysUsedUp);
    });
    desktop.setKeySource(keys.source());

    // The host passes its own parameters; the plug-in takes nothing from them.
    PluginParam param{"morvane-host"};
    int status = done;
    for (int call = 0; call < options->calls; ++call) {
        const ChildSignalAction before;
        const int result = pluginExec(&param);
        if (result != 0) {
            std::cerr << "morvane-host: plugin_exec returned " << result << '\n';
            status = pluginFailed;
        }
        if (ChildSignalAction() != before) {
            std::cerr << "morvane-host: plugin_exec changed the action for SIGCHLD\n";
            status = pluginFailed;
        }
    }
    // The trace may hold back the last constructor's line; it ends here with every line written.
    CallTrace::setOutput(nullptr);
    if (status == done && keys.script && keys.script->remaining() > 0) {
        std::cerr << "morvane-host: " << keys.script->remaining() << " keys left over\n";
        status = keysLeftOver;
    }
    if (status == done && records.screenshotFailed)
        status = failed;
    // A record that a full disk cut short must not pass for a whole one.
    const std::pair<AppendedFile*, const std::string*> outputs[] = {
        {&records.dump, &options->dumpFile},
        {&records.trace, &options->traceFile},
        {&records.heap, &options->heapFile}};
    for (const auto& [record, path] : outputs)
        if (record->is_open() && !record->flush().good()) {
            std::cerr << "morvane-host: cannot write all of " << *path << '\n';
            status = failed;
        }
    return status;
}

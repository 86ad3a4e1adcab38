// The plug-in's entry point: the command window, or an error box when there is no command file.

#include <cstdio>
#include <exception>

#include <plugin.h>

#include "messagebox.h"
#include "paths.h"
#include "regularfile.h"
#include "shell.h"

namespace {

void showCommandWindow(const Paths& paths) {
    shell window(paths);
    window.show();
    window.exec();
    window.hide();
}

void reportMissingCommandFile(const Paths& paths) {
    ShownMessage(eString().sprintf("%s not found", paths.commandFile.c_str()), errorMessage);
}

} // namespace

extern "C" int plugin_exec(PluginParam*) {
    // An exception must not cross into the host, which is not C++ on its side of this call.
    try {
        // The box's fixed paths; nothing else in the plug-in names one.
        const Paths paths = boxPaths();
        // Any file that opens counts, without waiting for a FIFO's writer; the window then
        // lists only what a regular file holds.
        if (canOpenForReading(paths.commandFile.c_str())) {
            showCommandWindow(paths);
        } else {
            reportMissingCommandFile(paths);
        }
        return 0;
    } catch (const std::exception& problem) {
        // fputs, not fprintf: the printf family sets a newer C library floor on the box.
        std::fputs("morvane: ", stderr);
        std::fputs(problem.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}

#include "terminalui.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#include "busywatch.h"
#include "currentscreen.h"
#include "terminalkeys.h"
#include "terminalpainter.h"

namespace {

// The one terminal screen; the exit and signal handlers restore it.
SCREEN* terminalScreen = nullptr;
std::FILE* terminalFile = nullptr;
// Draws the busy mark while the plug-in runs a command; stopped before the terminal is restored.
std::unique_ptr<BusyWatch> busyWatch;
// Said on the restored terminal when the host ends normally, so that the screen's owner knows
// the plug-in is gone and where its messages and its commands' errors went.
std::string farewell;

void restoreTerminal() {
    busyWatch.reset();
    if (!terminalScreen)
        return;
    endwin();
    delscreen(terminalScreen);
    terminalScreen = nullptr;
    std::fputs(farewell.c_str(), terminalFile);
    std::fclose(terminalFile);
    terminalFile = nullptr;
}

extern "C" void restoreAtExit() {
    restoreTerminal();
}

// Not every ncurses call is async-signal-safe, but the process ends right after, and a
// terminal left in its drawing mode would be worse.
extern "C" void restoreOnSignal(int signal) {
    if (terminalScreen)
        endwin();
    std::raise(signal); // the handler was reset to the default action on entry
}

bool handleSignals() {
    struct sigaction action {};
    action.sa_handler = restoreOnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP})
        if (sigaction(signal, &action, nullptr) != 0)
            return false;
    return true;
}

} // namespace

std::unique_ptr<TerminalUi> TerminalUi::open(const std::string& logPath, std::string& error) {
    const char* device = ttyname(STDIN_FILENO);
    if (!device) {
        error = std::string("cannot name the terminal: ") + std::strerror(errno);
        return nullptr;
    }
    const int tty = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        error = std::string("cannot open ") + device + ": " + std::strerror(errno);
        return nullptr;
    }
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        error = "cannot write " + logPath + ": " + std::strerror(errno);
        ::close(tty);
        return nullptr;
    }
    char absolute[PATH_MAX];
    const std::string shown = realpath(logPath.c_str(), absolute) ? absolute : logPath;
    return std::unique_ptr<TerminalUi>(new TerminalUi(tty, log, shown));
}

bool TerminalUi::start(std::string& error) {
    // Wide characters in the user's own encoding; nothing else of the locale is taken.
    std::setlocale(LC_CTYPE, "");
    terminalFile = fdopen(tty, "r+");
    if (!terminalFile) {
        error = std::string("cannot use the terminal: ") + std::strerror(errno);
        return false;
    }
    tty = -1; // the stream owns it now
    terminalScreen = newterm(nullptr, terminalFile, terminalFile);
    if (!terminalScreen) {
        error = "cannot draw on this terminal (is TERM set?)";
        std::fclose(terminalFile);
        terminalFile = nullptr;
        return false;
    }
    if (std::atexit(restoreAtExit) != 0 || !handleSignals()) {
        restoreTerminal();
        error = "cannot arrange to restore the terminal";
        return false;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    terminal::defineColours();
    farewell = "morvane-host: the plug-in has ended; its log is " + logPath + "\n";
    try {
        busyWatch = std::make_unique<BusyWatch>([](int seconds) {
            if (tooSmall())
                return;
            // The caret belongs to a field that takes no key now.
            curs_set(0);
            terminal::paintBusy(seconds, LINES - terminal::keyLines, COLS);
            refresh();
        });
    } catch (const std::system_error& problem) {
        restoreTerminal();
        error = std::string("cannot start the busy mark's thread: ") + problem.what();
        return false;
    }

    std::cout.flush();
    std::cerr.flush();
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(log, STDOUT_FILENO) < 0 ||
        dup2(log, STDERR_FILENO) < 0) {
        const int problem = errno;
        if (null >= 0)
            ::close(null);
        restoreTerminal();
        error =
            std::string("cannot point the standard streams to the log: ") + std::strerror(problem);
        return false;
    }
    ::close(null);
    return true;
}

TerminalUi::~TerminalUi() {
    restoreTerminal();
    if (tty >= 0)
        ::close(tty);
    ::close(log);
}

bool TerminalUi::tooSmall() {
    return COLS < minColumns || LINES < minLines;
}

void TerminalUi::draw() {
    // From here on the busy mark stays away: the screen is the one a key is asked for on.
    if (busyWatch)
        busyWatch->waiting();
    erase();
    std::optional<terminal::Cell> caret;
    if (tooSmall()) {
        terminal::paintNotice("The terminal is too small: " + std::to_string(COLS) + "x" +
                                  std::to_string(LINES) + ", at least " +
                                  std::to_string(minColumns) + "x" + std::to_string(minLines) +
                                  " are needed. Ctrl-C quits.",
                              COLS, LINES);
    } else {
        const render::Screen screen = currentScreen(render::Lists::rowsInView);
        const int pictureLines = LINES - terminal::keyLines;
        caret = terminal::paintScreen(screen, COLS, pictureLines);
        terminal::paintKeyLines(screen.hints, pictureLines, COLS);
    }
    // The terminal's own cursor is the caret; where it cannot be shown, a reversed cell is.
    if (caret && curs_set(1) != ERR) {
        move(caret->line, caret->column);
    } else {
        curs_set(0);
        if (caret)
            mvchgat(caret->line, caret->column, 1, A_REVERSE, 0, nullptr);
    }
    refresh();
}

std::optional<eRCKey> TerminalUi::next() {
    for (;;) {
        errno = 0;
        const int key = getch();
        if (key == ERR) {
            if (errno == EINTR)
                continue;
            return std::nullopt; // the terminal is gone
        }
        if (key == KEY_RESIZE) {
            draw();
            continue;
        }
        // A key pressed while nothing can be seen would act blind.
        if (tooSmall())
            continue;
        if (std::optional<eRCKey> remote = terminal::remoteKey(key)) {
            // Until the next draw, the plug-in works on this key.
            if (busyWatch)
                busyWatch->working();
            return remote;
        }
    }
}

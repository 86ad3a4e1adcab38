#pragma once
// The plug-in on a terminal: the owner of the terminal device, its keys, the signals that must
// restore it and the log that takes what would otherwise write on it. The process's own
// standard streams are pointed away from the terminal, so commands the plug-in runs can
// neither draw on it nor take its keys. Below the picture, the key lines say what the keys do
// now; while the plug-in has not asked for a key for a moment (it runs a command), they say
// that it is busy and that keys pressed meanwhile act when it is done. The drawing itself is
// terminalpainter's, which key is which terminalkeys'.

#include <cstdio>
#include <memory>
#include <string>

#include "desktop.h"
#include "terminalpainter.h"

class TerminalUi : public KeySource {
  public:
    // The smallest terminal the screen is drawn on: 20 lines for the picture, and the key
    // lines below it. A smaller one is told so.
    static constexpr int minColumns = 64;
    static constexpr int minLines = 20 + terminal::keyLines;

    // Opens the terminal that standard input is and the log file (to append to); nothing on
    // the terminal changes yet.
    static std::unique_ptr<TerminalUi> open(const std::string& logPath, std::string& error);
    // Takes the terminal over with ncurses, then makes /dev/null the standard input and the
    // log the standard output and error. The terminal is restored by the destructor, at exit
    // and on SIGINT, SIGTERM, SIGQUIT and SIGHUP; the first two then say on it that the
    // plug-in has ended and where the log is.
    bool start(std::string& error);
    ~TerminalUi() override;
    TerminalUi(const TerminalUi&) = delete;
    TerminalUi& operator=(const TerminalUi&) = delete;

    // Draws the toolkit's screen as it is now with its key lines, or says that the terminal is
    // too small for it. Called when a key is about to be asked for.
    void draw();
    // The next key; none while the terminal is too small to show what it would do.
    std::optional<eRCKey> next() override;

  private:
    TerminalUi(int device, int logFile, std::string logFilePath)
        : tty(device), log(logFile), logPath(std::move(logFilePath)) {}
    static bool tooSmall();
    int tty;
    int log;
    std::string logPath;
};

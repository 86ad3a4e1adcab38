#pragma once
// How the host program treats its children's signals. Some GUI hosts ignore SIGCHLD so that
// they never collect children, others reap every child from a handler; a plug-in that runs
// commands must get their true statuses under either, and leave the setting as it found it.

#include <signal.h>

#include <string>

enum class ChildSignals {
    asInherited,
    ignored, // SIGCHLD's action is SIG_IGN: the kernel reaps every child as it ends
    reaped,  // a handler reaps every child with waitpid(-1, ..., WNOHANG), on a thread of the
             // host's own that takes the signal whenever the GUI thread blocks it
};

// Sets the process up so; must run after the sandbox is entered, which needs a single thread.
// Returns an empty string on success, otherwise what failed.
std::string setUpChildSignals(ChildSignals how);

// SIGCHLD's action at one moment, to compare with a later one.
class ChildSignalAction {
  public:
    ChildSignalAction();
    bool operator==(const ChildSignalAction& other) const;
    bool operator!=(const ChildSignalAction& other) const { return !(*this == other); }

  private:
    struct sigaction action_;
};

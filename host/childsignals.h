#pragma once
// How the host program treats its children's signals. GUI hosts take their children's ends in
// many ways: some ignore SIGCHLD so that they never collect children, some reap every child
// from a handler, some block SIGCHLD in every thread and take it on a thread of their own (an
// event loop's way). A plug-in that runs commands must get their true statuses under each,
// and leave the setting as it found it.

#include <signal.h>

#include <string>

enum class ChildSignals {
    asInherited,
    // SIGCHLD's action is SIG_IGN: the kernel reaps every child as it ends.
    ignored,
    // A handler reaps every child with waitpid(-1, ..., WNOHANG), on a thread of the host's
    // own that takes the signal whenever the GUI thread blocks it.
    reaped,
    // SA_NOCLDWAIT with the default action: the kernel reaps every child, and tells no one.
    notWaitedFor,
    // SA_NOCLDWAIT with an SA_SIGINFO handler: the kernel reaps every child, and the handler
    // is told.
    notWaitedForHandled,
    // SIGCHLD blocked in every thread, and taken by a thread of the host's own in sigwaitinfo,
    // which then reaps every child with waitpid(-1, ..., WNOHANG).
    waitedForInSigwaitinfo,
    // The same, with the thread reading a signalfd.
    readFromSignalfd,
};

// Sets the process up so; must run after the sandbox is entered, which needs a single thread,
// and before any other thread is started, which must inherit SIGCHLD blocked where that is
// the setting. Returns an empty string on success, otherwise what failed.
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

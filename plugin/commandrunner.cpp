#include "commandrunner.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "constants.h"

extern char** environ;

// A host may take its children's statuses in many ways: the kernel reaps them when SIGCHLD is
// ignored or SA_NOCLDWAIT is set, a handler or a thread of the host's own (in sigwaitinfo, or
// reading a signalfd) calls waitpid(-1, ...). Any of them could take the shell's status before
// system() waits for it. So the shell is started by a child of a kind that none of these sees:
// one that ends with no signal to its parent. Linux counts such a "clone" child only for waits
// that ask for it (__WCLONE, __WALL), and never reaps it by itself. That child starts the
// shell as a child of its own, waits for it, and writes its status into memory it shares with
// this process. The waiting child never starts a program itself: the kernels of the 2.6 series
// give a clone child that has started one the usual SIGCHLD when it ends.

namespace {

// The two children run a few system calls each; their stacks are only what they touch.
const std::size_t childStackSize = 64u << 10;

// No signal at the end: the waiting child is a clone child.
const int noExitSignal = 0;

// A shell's status is never this: the waiting child did not get one.
const int noStatus = -1;

// What a run shares with its two children, in a mapping that stays shared with the waiting
// child. The stacks come first: the mapping starts on a page, so their tops are aligned.
struct SharedRun {
    char shellStarterStack[childStackSize];
    char waiterStack[childStackSize];
    const char* commandLine;
    // As the host had them before the run: SIGINT's and SIGQUIT's actions, and the calling
    // thread's signal mask.
    struct sigaction hostInterrupt;
    struct sigaction hostQuit;
    sigset_t hostMask;
    // Written by the waiting child before it ends.
    int status;
};

bool hasHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

void setAction(int signal, void (*handler)(int), struct sigaction* before) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, before);
}

// In the waiting child, which runs with every signal blocked: the actions the shell is to
// start with. SIGINT and SIGQUIT as the host had them; SIGCHLD at its default, so that the
// shell can wait for its own children (and the waiting child for the shell); every other
// signal the host ignores stays ignored, as system() passes it on. A host's handler would run
// in this copy of the host if a signal came before the shell started: the default instead, as
// starting the shell gives it anyway.
void setShellSignals(const SharedRun& run) {
    sigaction(SIGINT, &run.hostInterrupt, 0);
    sigaction(SIGQUIT, &run.hostQuit, 0);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action;
        if (sigaction(signal, 0, &action) == 0 && (signal == SIGCHLD || hasHandler(action)))
            setAction(signal, SIG_DFL, 0);
    }
}

// Shares the waiting child's memory until the shell starts. Returns only when it cannot start
// the shell, with the status system() gives then.
int startShell(void* shared) {
    const SharedRun& run = *static_cast<const SharedRun*>(shared);
    sigprocmask(SIG_SETMASK, &run.hostMask, 0);
    char* const arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                               const_cast<char*>(run.commandLine), 0};
    execve(shellPath, arguments, environ);
    return 127;
}

// The waiting child. Returning ends it with the exit system call alone: exit() would run the
// host's handlers for the end of the process, and flush its streams, in this copy of it.
int waitForShell(void* shared) {
    SharedRun& run = *static_cast<SharedRun*>(shared);
    setShellSignals(run);
    const pid_t shell = clone(startShell, run.shellStarterStack + childStackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD, shared);
    int status = noStatus;
    if (shell > 0)
        while (waitpid(shell, &status, 0) < 0) {
            if (errno != EINTR) {
                status = noStatus;
                break;
            }
        }
    run.status = status;
    return 0;
}

// Starts the waiting child as a clone child. An emulator may refuse a child that ends with no
// signal (QEMU's user mode does): then it is an ordinary child, which the host's waits may
// take, but its status is not what counts, and the shell stays out of their reach.
pid_t startWaiter(SharedRun& run) {
    void* const top = run.waiterStack + childStackSize;
    const pid_t waiter = clone(waitForShell, top, noExitSignal, &run);
    if (waiter < 0 && errno == EINVAL)
        return clone(waitForShell, top, SIGCHLD, &run);
    return waiter;
}

// Until the waiting child has ended. A host that could see it (see startWaiter) may have
// collected it already: then it has ended too.
void awaitEnd(pid_t waiter) {
    int ignored;
    while (waitpid(waiter, &ignored, __WALL) < 0 && errno == EINTR) {
    }
}

} // namespace

int runCommand(const std::string& commandLine) {
    void* const mapping =
        mmap(0, sizeof(SharedRun), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return noStatus;
    SharedRun& run = *static_cast<SharedRun*>(mapping);
    run.commandLine = commandLine.c_str();
    run.status = noStatus;
    // As system(): SIGINT and SIGQUIT reach the command, not the host, and SIGCHLD waits in
    // this thread until the command has ended. Every signal is blocked while the waiting child
    // is made, so that it starts with them blocked, and none of the host's handlers runs in it.
    setAction(SIGINT, SIG_IGN, &run.hostInterrupt);
    setAction(SIGQUIT, SIG_IGN, &run.hostQuit);
    sigset_t blocked;
    sigfillset(&blocked);
    sigprocmask(SIG_SETMASK, &blocked, &run.hostMask);
    const pid_t waiter = startWaiter(run);
    blocked = run.hostMask;
    sigaddset(&blocked, SIGCHLD);
    sigprocmask(SIG_SETMASK, &blocked, 0);
    if (waiter > 0)
        awaitEnd(waiter);
    const int status = waiter > 0 ? run.status : noStatus;
    sigaction(SIGINT, &run.hostInterrupt, 0);
    sigaction(SIGQUIT, &run.hostQuit, 0);
    sigprocmask(SIG_SETMASK, &run.hostMask, 0);
    munmap(mapping, sizeof(SharedRun));
    return status;
}

std::size_t longestCommandLine() {
    // The shell is started with the arguments "sh", "-c" and the command line; the kernel
    // counts each string with its NUL, and a pointer for each argument and variable.
    const std::size_t shellStrings = std::strlen(shellPath) + 1 + sizeof "sh" + sizeof "-c" + 1;
    std::size_t used = shellStrings + utilityArgumentRoom + 3 * sizeof(char*);
    for (char** variable = environ; variable && *variable; ++variable)
        used += std::strlen(*variable) + 1 + sizeof(char*);
    const std::size_t oneArgument = shellArgumentLimit - 1;
    const long allArguments = sysconf(_SC_ARG_MAX);
    if (allArguments <= 0)
        return oneArgument;
    const std::size_t total = static_cast<std::size_t>(allArguments);
    if (total <= used)
        return 0;
    return total - used < oneArgument ? total - used : oneArgument;
}

/*
 * Puts SIGCHLD into one of several host styles before the plug-in runs, and snapshots its action
 * so it can be compared afterwards. asInherited changes nothing; the other styles install an
 * action through the install helpers, block SIGCHLD and start a detached reaping thread, or
 * install a handler and start a thread beside it. The threads loop for the rest of the process.
 * ChildSignalAction records the action at construction, and equality compares the handler and only
 * the flags that change behaviour.
 */
#include "childsignals.h"

#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

void reapEveryChild() {
    // Loops until no ended child is left, since several exits can merge into one pending SIGCHLD;
    // WNOHANG keeps it from blocking while children still run.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void reapEveryChildFromAHandler(int) {
    // waitpid may set errno, which the interrupted code could be about to read.
    const int saved = errno;
    reapEveryChild();
    errno = saved;
}

// A host's handler that is only told: the kernel has already reaped the child it names.
void noteAChildEnded(int, siginfo_t*, void*) {}

std::string install(struct sigaction action) {
    // No further signals are blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGCHLD, &action, nullptr) != 0)
        return std::string("cannot set the action for SIGCHLD: ") + std::strerror(errno);
    return {};
}

std::string install(void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    return install(action);
}

std::string installTold() {
    struct sigaction action {};
    action.sa_sigaction = noteAChildEnded;
    // SA_NOCLDWAIT leaves the reaping to the kernel, so the handler needs to do nothing.
    action.sa_flags = SA_SIGINFO | SA_NOCLDWAIT | SA_RESTART;
    return install(action);
}

sigset_t onlyChildSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    return set;
}

// In this thread, and so in every thread started after it.
std::string blockChildSignals() {
    const sigset_t set = onlyChildSignals();
    // pthread_sigmask returns its error number rather than setting errno.
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
        return std::string("cannot block SIGCHLD: ") + std::strerror(error);
    return {};
}

std::string waitForChildSignalsOnAThread() {
    if (std::string problem = blockChildSignals(); !problem.empty())
        return problem;
    // The thread inherits the blocked mask, so sigwaitinfo takes SIGCHLD synchronously instead of
    // a handler.
    std::thread([] {
        const sigset_t set = onlyChildSignals();
        for (;;) {
            siginfo_t info;
            if (sigwaitinfo(&set, &info) == SIGCHLD)
                reapEveryChild();
        }
    }).detach();
    return {};
}

std::string readChildSignalsOnAThread() {
    if (std::string problem = blockChildSignals(); !problem.empty())
        return problem;
    const sigset_t set = onlyChildSignals();
    const int fd = signalfd(-1, &set, SFD_CLOEXEC);
    if (fd < 0)
        return std::string("cannot open a signalfd for SIGCHLD: ") + std::strerror(errno);
    std::thread([fd] {
        for (;;) {
            signalfd_siginfo info;
            // Any read that does not return a whole record is ignored, and the loop reads again.
            if (read(fd, &info, sizeof info) == sizeof info)
                reapEveryChild();
        }
    }).detach();
    return {};
}

} // namespace

std::string setUpChildSignals(ChildSignals how) {
    switch (how) {
    case ChildSignals::asInherited:
        return {};
    case ChildSignals::ignored:
        return install(SIG_IGN);
    case ChildSignals::reaped: {
        const std::string problem = install(reapEveryChildFromAHandler);
        if (problem.empty())
            std::thread([] {
                for (;;)
                    pause();
            }).detach();
        return problem;
    }
    case ChildSignals::notWaitedFor:
        return install(SIG_DFL, SA_NOCLDWAIT);
    case ChildSignals::notWaitedForHandled:
        return installTold();
    case ChildSignals::waitedForInSigwaitinfo:
        return waitForChildSignalsOnAThread();
    case ChildSignals::readFromSignalfd:
        return readChildSignalsOnAThread();
    }
    // Reached only if how holds a value outside the enumerators; nothing is changed then.
    return {};
}

ChildSignalAction::ChildSignalAction() {
    // Zeroed so that a failed sigaction still leaves a defined action to compare.
    std::memset(&action_, 0, sizeof action_);
    sigaction(SIGCHLD, nullptr, &action_);
}

bool ChildSignalAction::operator==(const ChildSignalAction& other) const {
    // The C library adds a flag of its own (its return trampoline) to every action it sets,
    // which an action inherited over exec lacks: only the flags that change the action count.
    const int meaningful = SA_NOCLDSTOP | SA_NOCLDWAIT | SA_SIGINFO | SA_ONSTACK | SA_RESTART |
                           SA_NODEFER | SA_RESETHAND;
    return action_.sa_handler == other.action_.sa_handler &&
           (action_.sa_flags & meaningful) == (other.action_.sa_flags & meaningful);
}

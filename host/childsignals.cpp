#include "childsignals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

void reapEveryChild(int) {
    const int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

std::string install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGCHLD, &action, nullptr) != 0)
        return std::string("cannot set the action for SIGCHLD: ") + std::strerror(errno);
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
        const std::string problem = install(reapEveryChild);
        if (problem.empty())
            std::thread([] {
                for (;;)
                    pause();
            }).detach();
        return problem;
    }
    }
    return {};
}

ChildSignalAction::ChildSignalAction() {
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

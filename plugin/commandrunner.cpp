#include "commandrunner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "constants.h"

extern char** environ;

namespace {

bool autoReaps(const struct sigaction& action) {
    return action.sa_handler == SIG_IGN || (action.sa_flags & SA_NOCLDWAIT) != 0;
}

bool hasHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// Whether a child of this process has ended and waits to be collected. When that cannot be
// told, the answer is yes: a handler is written to bear a signal with nothing to collect.
bool aChildHasEnded() {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != ECHILD;
    return info.si_pid != 0;
}

// Puts back the host's action for SIGCHLD. The host's children that ended while the default
// action held were neither reaped nor signalled: they are collected now where the host would
// have had them reaped, and signalled where the host would have been told.
void restoreHostAction(const struct sigaction& host) {
    sigaction(SIGCHLD, &host, 0);
    if (autoReaps(host)) {
        while (waitpid(-1, 0, WNOHANG) > 0) {
        }
    } else if (hasHandler(host) && aChildHasEnded()) {
        kill(getpid(), SIGCHLD);
    }
}

} // namespace

int runCommand(const std::string& commandLine) {
    struct sigaction host;
    if (sigaction(SIGCHLD, 0, &host) != 0 || (!autoReaps(host) && !hasHandler(host)))
        return std::system(commandLine.c_str());
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGCHLD, &plain, 0);
    const int status = std::system(commandLine.c_str());
    restoreHostAction(host);
    return status;
}

std::size_t longestCommandLine() {
    // system() starts "/bin/sh" with the arguments "sh", "-c" and the command line; the kernel
    // counts each string with its NUL, and a pointer for each argument and variable.
    const std::size_t shellStrings = sizeof "/bin/sh" + sizeof "sh" + sizeof "-c" + 1;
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

// The shell quoting. For any text without NUL (a command line cannot hold one),
// `sh -c "printf %s QUOTED"` prints the text back exactly, under dash and under busybox's sh,
// the machine's shell and the box's. Each input starts both shells, so a run is slow.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "property.h"
#include "shellwords.h"

extern char** environ;

namespace {

// What the program writes to its standard output, or nothing when it does not exit with 0.
std::optional<std::string> outputOf(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    int pipeEnds[2];
    requireCall(pipe2(pipeEnds, O_CLOEXEC) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    // These return their error number instead of setting errno.
    errno = posix_spawn_file_actions_init(&actions);
    requireCall(errno == 0, "spawn actions");
    errno = posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    requireCall(errno == 0, "spawn actions");
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr,
                                    const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    errno = spawned;
    requireCall(spawned == 0, argv[0]);
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        requireCall(got >= 0, "read");
        if (got == 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        requireCall(errno == EINTR, "waitpid");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    const std::string script = "printf %s " + quoteForShell(text);
    const std::vector<std::vector<const char*>> shells = {
        {MORVANE_DASH, "-c", script.c_str()},
        {MORVANE_BUSYBOX, "sh", "-c", script.c_str()},
    };
    for (const auto& shell : shells) {
        const std::optional<std::string> printed = outputOf(shell);
        const std::string what = std::string(shell[0]) + " prints the quoted text back" +
                                 (printed ? " (it printed something else)" : " (it failed)");
        require(printed == std::optional<std::string>(text), what.c_str());
    }
    return 0;
}

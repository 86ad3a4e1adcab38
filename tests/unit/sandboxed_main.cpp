// The window tests' main: the plug-in's windows read and run fixed paths under /tmp and
// /var/kovrin, so the tests run in a sandbox whose directory is the one argument. They run in
// a child that enters it; the sandbox is removed when they pass, and kept for a look when they
// fail.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "sandbox.h"

namespace {

int runInSandbox(const char* sandbox, const char* program) {
    const std::string problem = enterSandbox(sandbox, {});
    if (!problem.empty()) {
        std::cerr << program << ": " << problem << '\n';
        return 1;
    }
    if (mkdir("/var/kovrin/config", 0755) != 0 && errno != EEXIST) {
        std::perror("/var/kovrin/config");
        return 1;
    }
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " [--gtest_OPTION...] SANDBOX_DIR\n";
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0)
        std::exit(runInSandbox(argv[1], argv[0]));
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        std::perror("waitpid");
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << argv[0] << ": the sandbox is kept for a look: " << argv[1] << '\n';
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    std::error_code error;
    std::filesystem::remove_all(argv[1], error);
    if (error) {
        std::cerr << argv[0] << ": cannot remove the sandbox " << argv[1] << ": " << error.message()
                  << '\n';
        return 1;
    }
    return 0;
}

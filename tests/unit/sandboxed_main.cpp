// The window tests' main: the plug-in's windows read and run fixed paths under /tmp and
// /var/kovrin, so the tests run in a sandbox whose directory is the one argument.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "sandbox.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " [--gtest_OPTION...] SANDBOX_DIR\n";
        return 2;
    }
    const std::string problem = enterSandbox(argv[1], {});
    if (!problem.empty()) {
        std::cerr << argv[0] << ": " << problem << '\n';
        return 1;
    }
    if (mkdir("/var/kovrin/config", 0755) != 0 && errno != EEXIST) {
        std::perror("/var/kovrin/config");
        return 1;
    }
    return RUN_ALL_TESTS();
}

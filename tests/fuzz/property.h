#pragma once
// How a fuzz target reports a failure: a message, then abort, which libFuzzer takes as a
// finding and saves the input for.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A property of the code under test that must hold for every input.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// A system call the check itself needs; its failure is not a finding about the code, but the
// input is kept all the same, so the run can be repeated.
inline void requireCall(bool succeeded, const char* call) {
    if (!succeeded) {
        std::fprintf(stderr, "cannot check the property: %s: %s\n", call, std::strerror(errno));
        std::abort();
    }
}

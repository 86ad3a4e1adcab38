#pragma once
// Running a command line through the system shell, whatever the host process does with its
// children's signals, and how long a command line the shell can be given.

#include <cstddef>
#include <string>

// Runs commandLine with system() and returns its status. A host that ignores SIGCHLD, or reaps
// its children from a handler, would let the kernel or the handler take the shell's status
// before system() could wait for it: for the length of the call SIGCHLD has its default
// action, and the host's own is put back afterwards, with any of the host's children that
// ended meanwhile handed to it as they would have been.
int runCommand(const std::string& commandLine);

// The longest command line the shell can be started with here, and the text handed on from it
// to the utility the shell starts: within the kernel's limit for one argument, and within the
// limit for all arguments and the environment together (sysconf's ARG_MAX), less this
// process's environment, which the shell inherits.
std::size_t longestCommandLine();

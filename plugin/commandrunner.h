#pragma once
// Running a command line through the system shell, whatever the host process does with its
// children's signals, and how long a command line the shell can be given.

#include <cstddef>
#include <string>

// Runs commandLine as system() does and returns its status: "/bin/sh -c LINE", with SIGINT
// and SIGQUIT ignored and SIGCHLD blocked in the calling thread while it runs, -1 when the
// shell could not be started or waited for. Unlike system(), the shell is not a child the
// host's own waits can see: the host may ignore SIGCHLD, reap every child from a handler or
// from a thread of its own, and still no status is taken from the plug-in, and the host's
// action for SIGCHLD is never changed, so its own children are dealt with as it asked.
int runCommand(const std::string& commandLine);

// The longest command line the shell can be started with here, and the text handed on from it
// to the utility the shell starts: within the kernel's limit for one argument, and within the
// limit for all arguments and the environment together (sysconf's ARG_MAX), less this
// process's environment, which the shell inherits.
std::size_t longestCommandLine();

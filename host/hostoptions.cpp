/*
 * Turns argv into HostOptions in one left-to-right pass, and holds the usage text the host prints.
 * Options that take a value consume the next argument through the value lambda, and each is
 * checked by a small parser: parseNumber for ranges, splitPair for colon pairs, validTmpfsSize,
 * and parseChildSignals for the name table. Any mistake returns nullopt with error set for the
 * first bad argument. A repeated option overrides the earlier one, except --bind and --tmpfs,
 * which accumulate. A final check refuses mounts given without --root.
 */
#include "hostoptions.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

// Printed text only: parseHostOptions does not read it, so its option names, ranges and defaults
// are kept in step with the parser by hand.
const char* const hostUsage =
    "usage: morvane-host [options] [PLUGIN]\n"
    "Loads PLUGIN (default: morvane.so.0 beside this program) and calls its plugin_exec.\n"
    "  --root DIR       run with DIR/tmp as /tmp and DIR/var/kovrin as /var/kovrin, the rest\n"
    "                   of the machine read-only but DIR itself and each --tmpfs\n"
    "  --bind SRC:DST   inside the sandbox, mount SRC over DST, read-only (repeatable)\n"
    "  --tmpfs DST:SIZE inside the sandbox, mount a tmpfs of SIZE (bytes, or with k, m or g)\n"
    "                   over the directory DST, holding a copy of its regular files; after\n"
    "                   /tmp and /var/kovrin, before the binds (repeatable)\n"
    "  --keys SCRIPT    press these keys. Without it, on a terminal the screen is drawn there\n"
    "                   and takes keys as they are pressed, the key lines at its foot saying\n"
    "                   what they do; when standard input is not a terminal, key lines are\n"
    "                   read from it and the screen is printed before each line is read\n"
    "  --dump FILE      append a snapshot of the screen each time a window waits for a key\n"
    "  --trace FILE     write one line for each toolkit call the plug-in makes\n"
    "  --screenshot DIR write DIR/screen-NNNN.png each time a window waits for a key\n"
    "  --heap FILE      append the bytes of heap in use, one line each time a window waits\n"
    "                   for a key (mallinfo2, or the sanitizer's allocator in that build)\n"
    "  --fontsize N     the skin's \"fontsize\" (without it the skin has none)\n"
    "  --calls N        call plugin_exec N times (default 1)\n"
    "  --child-signals ignore|reap|nocldwait|nocldwait-handler|sigwaitinfo|signalfd\n"
    "                   start as a host that ignores SIGCHLD; that reaps every child from\n"
    "                   a SIGCHLD handler on a thread of its own; that sets SA_NOCLDWAIT,\n"
    "                   without or with a handler; or that blocks SIGCHLD in every thread\n"
    "                   and reaps every child from a thread in sigwaitinfo, or reading a\n"
    "                   signalfd. After each call, the action for SIGCHLD must be as it was\n"
    "                   before\n"
    "keys: up down left right ok exit red green yellow blue backspace 0..9 \"text\"\n"
    "exit status: 0 done, 1 error, 2 usage, 3 keys used up while a window waited,\n"
    "             4 plugin_exec returned non-zero or changed the action for SIGCHLD,\n"
    "             5 keys left over at the end\n";

namespace {

bool parseNumber(std::string_view text, int low, int high, int& value) {
    // strtol needs a terminated string, and a string_view need not end in a null.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    // E.g. "12x" stops at x and is refused, and "99999999999" sets ERANGE and is refused; leading
    // spaces and a plus sign are accepted by strtol.
    const long parsed = std::strtol(copy.c_str(), &end, 10);
    // An empty string parses as 0 with end at its terminator, so it has to be refused by the empty
    // test.
    if (copy.empty() || *end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// A size as tmpfs takes it: a number of bytes, or of k, m or g. Zero is refused, since tmpfs
// takes it for no limit at all.
bool validTmpfsSize(std::string_view size) {
    // E.g. "64m" gives the digits "64" and "4096" stays whole; a bare "k" leaves no digits and
    // fails.
    const std::string_view digits =
        !size.empty() && std::string_view("kmg").find(size.back()) != std::string_view::npos
            ? size.substr(0, size.size() - 1)
            : size;
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
           digits.find_first_not_of('0') != std::string_view::npos;
}

bool parseChildSignals(std::string_view given, ChildSignals& how) {
    // Matched exactly and case-sensitively against the names hostUsage lists.
    static const std::pair<std::string_view, ChildSignals> names[] = {
        {"ignore", ChildSignals::ignored},
        {"reap", ChildSignals::reaped},
        {"nocldwait", ChildSignals::notWaitedFor},
        {"nocldwait-handler", ChildSignals::notWaitedForHandled},
        {"sigwaitinfo", ChildSignals::waitedForInSigwaitinfo},
        {"signalfd", ChildSignals::readFromSignalfd}};
    for (const auto& [name, value] : names)
        if (given == name) {
            how = value;
            return true;
        }
    return false;
}

// Splits FIRST:SECOND at its first colon; false when either part is empty.
bool splitPair(std::string_view given, std::string& first, std::string& second) {
    const auto colon = given.find(':');
    // E.g. "/a:/b:c" gives /a and "/b:c"; ":/b" and "/a:" are refused.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == given.size())
        return false;
    first = given.substr(0, colon);
    second = given.substr(colon + 1);
    return true;
}

} // namespace

std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string& error) {
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Checked before value() advances i, so a trailing valued option reports a missing value
        // instead of reading past argv.
        const bool hasValue = i + 1 < argc;
        // Each call moves i onto the consumed argument, so the loop's ++i then lands on the next
        // option.
        auto value = [&]() -> std::string_view { return argv[++i]; };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--root" || arg == "--bind" || arg == "--tmpfs" || arg == "--keys" ||
                   arg == "--dump" || arg == "--trace" || arg == "--heap" ||
                   arg == "--screenshot" || arg == "--fontsize" || arg == "--calls" ||
                   arg == "--child-signals") {
            if (!hasValue) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            const std::string_view given = value();
            // A repeated --root, --keys, --dump and the like keeps only its last value.
            if (arg == "--root") {
                options.root = given;
            } else if (arg == "--bind") {
                BindMount bind;
                if (!splitPair(given, bind.source, bind.target)) {
                    error = "--bind needs SRC:DST";
                    return std::nullopt;
                }
                options.binds.push_back(bind);
            } else if (arg == "--tmpfs") {
                TmpfsMount tmpfs;
                if (!splitPair(given, tmpfs.target, tmpfs.size) || !validTmpfsSize(tmpfs.size)) {
                    error = "--tmpfs needs DST:SIZE with a size above zero";
                    return std::nullopt;
                }
                options.tmpfs.push_back(tmpfs);
            } else if (arg == "--keys") {
                // keys is optional: present, even when empty, means a script was given rather than
                // standard input.
                options.keys = std::string(given);
            } else if (arg == "--dump") {
                options.dumpFile = given;
            } else if (arg == "--trace") {
                options.traceFile = given;
            } else if (arg == "--screenshot") {
                options.screenshotDir = given;
            } else if (arg == "--heap") {
                options.heapFile = given;
            } else if (arg == "--fontsize") {
                int size = 0;
                // Font sizes outside 1 to 500, or with trailing characters, are refused.
                if (!parseNumber(given, 1, 500, size)) {
                    error = "--fontsize needs a number from 1 to 500";
                    return std::nullopt;
                }
                options.fontSize = size;
            } else if (arg == "--child-signals") {
                if (!parseChildSignals(given, options.childSignals)) {
                    error = "--child-signals needs ignore, reap, nocldwait, nocldwait-handler, "
                            "sigwaitinfo or signalfd";
                    return std::nullopt;
                }
            } else {
                // The only name left here is --calls; 0 is allowed, so plugin_exec may be called
                // no times.
                if (!parseNumber(given, 0, 1000000, options.calls)) {
                    error = "--calls needs a number from 0 to 1000000";
                    return std::nullopt;
                }
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is not taken as an option, so it can name the plug-in.
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        } else if (i + 1 == argc) {
            // Only the very last argument may be the plug-in; a bare word followed by anything
            // else is an error.
            options.plugin = arg;
        } else {
            error = "the plug-in file must be the last argument";
            return std::nullopt;
        }
    }
    // Checked after the loop, so --root may come after --bind or --tmpfs.
    if ((!options.binds.empty() || !options.tmpfs.empty()) && options.root.empty()) {
        error = "--bind and --tmpfs work only inside a sandbox: give --root too";
        return std::nullopt;
    }
    // --help only sets a flag and parsing goes on, so a later error still returns nothing.
    return options;
}

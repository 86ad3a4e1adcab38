#pragma once
// The plug-in's fixed paths, its shell command lines and its limits, in one place.

#include <cstddef>

// Every command line runs as the C library's system() runs it: this shell, as "sh -c LINE".
const char* const shellPath = "/bin/sh";

// One saved shell command per line.
const char* const commandFilePath = "/var/kovrin/config/morvane.cfg";
// Where a run's standard output is captured; the output window reads it.
const char* const captureFilePath = "/tmp/shell.temp";

// Every run ends by removing its capture file.
const char* const removeCaptureCommand = "rm /tmp/shell.temp";

// The delete filter's scratch file.
const char* const scratchFilePath = "/tmp/morvane.temp";
// The filtered file is staged under this name beside the file the command file really is
// (it may be a link to other storage), then renamed over it: a rename within one directory
// is atomic, so the command file is always the old or the new one.
const char* const stagingFileName = "morvane.temp";
// A save keeps a record of itself beside the file the command file really is, named after it
// with this ending, until its line is on storage (saverecord.h).
const char* const saveRecordSuffix = ".saving";
// A delete filters the command file into the scratch file, dropping every line equal to the
// quoted text. -a keeps lines of a file grep would take for binary, -x -F compares whole
// lines literally, and LC_ALL=C compares bytes whatever the locale.
const char* const filterCommand = "LC_ALL=C grep -a -v -x -F -e";
// Staging and replacing move the filtered file; after a failed delete its copies are removed,
// since they would keep taking the space of a full /tmp or config directory.
const char* const moveCommand = "mv -f";
const char* const removeCommand = "rm -f";

// A save appends the quoted line, its line feed included, with printf, which writes it as it
// stands, where echo would rewrite backslashes and options.
const char* const printLiterally = "printf '%s'";

// The kernel's limit on one argument of a program it starts (32 pages of 4 KiB), its NUL
// included. Every command line goes to the shell as one argument, so a longer one cannot run.
const std::size_t shellArgumentLimit = 128u << 10;
// On old kernels and under a small stack limit, one limit (sysconf's ARG_MAX) covers all the
// arguments and the environment together. The shell passes the text on to the utility it
// starts, with that utility's path and arguments, and may export a variable of its own: this
// much is kept free for them.
const std::size_t utilityArgumentRoom = 1u << 10;

// The command list shows at most this much of the command file, so a file that grew by
// mistake (a log appended to it, a link to the wrong file) cannot exhaust a box's few tens of
// MB: its first 1000 lines, or its first MiB, whichever ends first. Saves and deletes still act
// on the whole file.
const std::size_t commandListLineLimit = 1000;
const std::size_t commandListByteLimit = 1u << 20;
const char* const commandListCutNotice =
    "--- list cut here: it shows at most 1000 lines or 1 MiB of the command file ---";

const char* const fontSizeName = "fontsize";
const int defaultFontSize = 20;

// The output window keeps at most this much of a command's output, so a command that
// prints without end cannot exhaust a box's few tens of MB: 4 MiB of text, or 100,000
// lines of it (each line also costs its list entry), whichever comes first.
const std::size_t outputTextLimit = 4u << 20;
const std::size_t outputLineLimit = 100000;
const char* const outputCutNotice =
    "--- output cut here: this window shows at most 4 MiB or 100000 lines ---";

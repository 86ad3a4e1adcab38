#pragma once
// The plug-in's settings, all fixed when it is built, in one place: where its files are, the
// shell command lines it runs, and its limits. plugin_exec gathers the paths into a Paths
// (paths.h); everything else reads its constant here.
//
// In a command-line template each %s takes one word, in order: a command as it stands, or a text
// or a path quoted for the shell (shellwords.h); %% stands for a lone %.

#include <cstddef>

// --- Files ---

// One saved shell command per line.
const char* const commandFilePath = "/var/kovrin/config/morvane.cfg";
// Where a run's standard output is captured; the output window reads it.
const char* const captureFilePath = "/tmp/shell.temp";
// The delete filter's output.
const char* const scratchFilePath = "/tmp/morvane.temp";
// The filtered file is staged under this name beside the file the command file really is
// (it may be a link to other storage), then renamed over it: a rename within one directory
// is atomic, so the command file is always the old or the new one.
const char* const stagingFileName = "morvane.temp";
// A save keeps a record of itself beside the file the command file really is, named after it
// with this ending, until its line is on storage (savecommand.h).
const char* const saveRecordSuffix = ".saving";

// --- Command lines ---

// Every command line runs as the C library's system() runs it: this shell, as "sh -c LINE".
const char* const shellPath = "/bin/sh";
// A run: the command as it stands, which the shell interprets, its standard output captured.
// Words: the command, the capture file.
const char* const runTemplate = "%s > %s";
// Every run ends by removing its capture file. Word: the capture file.
const char* const removeCaptureTemplate = "rm %s";
// A save's trial run: the typed text as it stands, as the whole command line, its output going to
// the host's streams. Word: the text.
const char* const trialRunTemplate = "%s";
// A save appends the quoted line, its line feed included, with printf, which writes it as it
// stands, where echo would rewrite backslashes and options. Words: the bytes added, the command
// file.
const char* const appendTemplate = "printf '%%s' %s >> %s";
// A delete filters the command file into the scratch file, dropping every line equal to the
// quoted text. -a keeps lines of a file grep would take for binary, -x -F compares whole lines
// literally, and LC_ALL=C compares bytes whatever the locale. Words: the text, the command file,
// the scratch file.
const char* const filterTemplate = "LC_ALL=C grep -a -v -x -F -e %s %s > %s";
// Staging and replacing move the filtered file. Words: from, to.
const char* const moveTemplate = "mv -f %s %s";
// After a failed delete its copies are removed, since they would keep taking the space of a full
// /tmp or config directory. Words: the scratch file, the staged copy.
const char* const removeCopiesTemplate = "rm -f %s %s";

// The kernel's limit on one argument of a program it starts (32 pages of 4 KiB), its NUL
// included. Every command line goes to the shell as one argument, so a longer one cannot run.
const std::size_t shellArgumentLimit = 128u << 10;
// On old kernels and under a small stack limit, one limit (sysconf's ARG_MAX) covers all the
// arguments and the environment together. The shell passes the text on to the utility it
// starts, with that utility's path and arguments, and may export a variable of its own: this
// much is kept free for them.
const std::size_t utilityArgumentRoom = 1u << 10;

// --- Limits of the windows ---

// The command list shows at most this much of the command file, so a file that grew by
// mistake (a log appended to it, a link to the wrong file) cannot exhaust a box's few tens of
// MB: its first 1000 lines, or its first MiB, whichever ends first. Saves and deletes still act
// on the whole file.
const std::size_t commandListLineLimit = 1000;
const std::size_t commandListByteLimit = 1u << 20;
const char* const commandListCutNotice =
    "--- list cut here: it shows at most 1000 lines or 1 MiB of the command file ---";

// The output window keeps at most this much of a command's output, so a command that
// prints without end cannot exhaust a box's few tens of MB: 4 MiB of text, or 100,000
// lines of it (each line also costs its list entry), whichever comes first.
const std::size_t outputTextLimit = 4u << 20;
const std::size_t outputLineLimit = 100000;
const char* const outputCutNotice =
    "--- output cut here: this window shows at most 4 MiB or 100000 lines ---";

// --- The skin ---

// The skin value the windows' heights follow, and its value when the skin has none.
const char* const fontSizeName = "fontsize";
const int defaultFontSize = 20;

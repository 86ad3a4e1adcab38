// Forming the shell command lines, and the statuses they are judged by.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "commandlines.h"

namespace {

// What the machine's shell makes of the quoted text as one printf argument.
std::string echoedByShell(const std::string& text) {
    // printf %s prints its one argument unchanged and with no newline, so the output equals the
    // text only if the quoting made it exactly one literal argument.
    const std::string line = "printf %s " + quoteForShell(text);
    std::FILE* shell = popen(line.c_str(), "r");
    if (!shell)
        return "(popen failed)";
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, appending each chunk, so output longer than the buffer is
    // joined whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        out.append(buffer, n);
    pclose(shell);
    return out;
}

} // namespace

TEST(QuoteForShell, EveryTextReachesTheCommandAsOneLiteralArgument) {
    std::vector<std::string> texts = {"",   "plain", "it's",   "'",      "''",     "a'b'c",
                                      "\\", "$HOME", "`id`",   "$(id)",  "%s%d%n", "*",
                                      "-n", "--",    " a  b ", "\"\\\"", "a\nb",   "\t\r"};
    // Each byte from 1 to 255 is tested between x and y. A NUL cannot appear in a C string
    // argument, so 0 is left out here and in the random texts.
    for (int byte = 1; byte < 256; ++byte)
        texts.push_back(std::string("x") + static_cast<char>(byte) + "y");
    // A fixed seed gives the same random texts on every run, so a failure can be repeated.
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> byteOf(1, 255), lengthOf(0, 30);
    for (int i = 0; i < 50; ++i) {
        std::string text(static_cast<std::size_t>(lengthOf(random)), ' ');
        for (char& c : text)
            c = static_cast<char>(byteOf(random));
        texts.push_back(text);
    }
    for (const std::string& text : texts)
        EXPECT_EQ(echoedByShell(text), text) << "quoted as " << quoteForShell(text);
}

TEST(CommandLines, FormedFromTheirTemplates) {
    const std::string longText(5000, 'x');
    // The command is placed as is, with no quoting, before the redirection.
    EXPECT_EQ(runCommandLine("ls /; df"), "ls /; df > /tmp/shell.temp");
    EXPECT_EQ(runCommandLine(longText), longText + " > /tmp/shell.temp");
    EXPECT_EQ(runCommandLine("printf '%s\\n' 100%"), "printf '%s\\n' 100% > /tmp/shell.temp");
    const char* commands = "/var/kovrin/config/morvane.cfg";
    // The text is single-quoted, and its quote becomes '\'' (close, escaped quote, reopen). -F
    // with -x matches the whole line as a fixed string, -v keeps the other lines, and LC_ALL=C
    // with -a treats every byte as text.
    EXPECT_EQ(deleteFilterCommandLine("a'b", commands, "/tmp/morvane.temp"),
              "LC_ALL=C grep -a -v -x -F -e 'a'\\''b' /var/kovrin/config/morvane.cfg"
              " > /tmp/morvane.temp");
    // The command is printf's argument, not its format, so a % in it is written literally. The
    // newline sits literally inside the quotes.
    EXPECT_EQ(appendCommand("echo %s", false, commands).line,
              "printf '%s' 'echo %s\n' >> /var/kovrin/config/morvane.cfg");
    EXPECT_EQ(appendCommand("ls", true, commands).line,
              "printf '%s' '\nls\n' >> /var/kovrin/config/morvane.cfg");
    EXPECT_EQ(moveCommandLine("/tmp/morvane.temp", "/persist/it's here/morvane.temp"),
              "mv -f /tmp/morvane.temp '/persist/it'\\''s here/morvane.temp'");
    EXPECT_EQ(removeCommandLine("/tmp/morvane.temp", "/persist/$x"),
              "rm -f /tmp/morvane.temp '/persist/$x'");
}

// The file starts as "old" with no line feed, and its name holds a quote and a space. After the
// line runs, the file must be "old" plus exactly the bytes added reports. For example, "ls" with
// the last line ended gives "old\nls\n".
TEST(CommandLines, AnAppendAddsExactlyTheBytesItNames) {
    // In the working directory (the build tree), not the machine's /tmp.
    char directory[] = "morvane-append-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string file = std::string(directory) + "/it's a file";
    for (const char* text : {"ls", "", "a'b\\c %s %%", "-n", "  blanks  "}) {
        for (bool endLastLineFirst : {false, true}) {
            SCOPED_TRACE(std::string(text) + (endLastLineFirst ? ", ending the last line" : ""));
            std::FILE* before = std::fopen(file.c_str(), "wb");
            ASSERT_NE(before, nullptr);
            std::fputs("old", before);
            std::fclose(before);
            const AppendCommand append = appendCommand(text, endLastLineFirst, file);
            ASSERT_EQ(std::system(append.line.c_str()), 0) << append.line;
            std::FILE* after = std::fopen(file.c_str(), "rb");
            ASSERT_NE(after, nullptr);
            // The buffer is shrunk to the bytes actually read.
            std::string content(4096, '\0');
            content.resize(std::fread(content.data(), 1, content.size(), after));
            std::fclose(after);
            EXPECT_EQ(content, "old" + append.added);
            EXPECT_EQ(append.added, std::string(endLastLineFirst ? "\n" : "") + text + "\n");
        }
    }
    std::remove(file.c_str());
    rmdir(directory);
}

// The statuses are wait statuses, with the exit code in bits 8 to 15, so 1 << 8 is exit 1. grep
// exits 1 when it selects no line, which under -v means every line was removed, and that still
// counts as success. A raw SIGKILL means the filter was killed by that signal.
TEST(CommandLines, AFilterThatWritesNoLineStillSucceeds) {
    struct Case {
        int status;
        bool succeeded;
    };
    const std::vector<Case> cases = {
        {0, true},         // lines written
        {1 << 8, true},    // exit 1: no line left
        {2 << 8, false},   // exit 2: an error
        {127 << 8, false}, // the shell found no grep
        {SIGKILL, false},  // killed by a signal
        {-1, false},       // no shell could be started
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterSucceeded(c.status), c.succeeded) << "status " << c.status;
}

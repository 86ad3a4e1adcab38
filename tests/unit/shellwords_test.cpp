// Words for the shell: quoting, paths, and command lines filled from their templates.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "constants.h"
#include "shellwords.h"

namespace {

// What the machine's shell makes of the quoted text as one printf argument.
std::string echoedByShell(const std::string& text) {
    // printf %s prints its argument as it is, with no newline and no escape processing. The output
    // therefore equals the text only if the shell passed the quoted word through as one literal
    // argument.
    const std::string line = "printf %s " + quoteForShell(text);
    std::FILE* shell = popen(line.c_str(), "r");
    if (!shell)
        return "(popen failed)";
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, so output longer than one buffer is joined in full.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        out.append(buffer, n);
    pclose(shell);
    return out;
}

} // namespace

// Bytes run from 1 to 255 only: the command line goes through c_str(), so a zero byte would end it
// early. Each byte is placed between x and y so that it is neither first nor last.
TEST(QuoteForShell, EveryTextReachesTheCommandAsOneLiteralArgument) {
    std::vector<std::string> texts = {"",   "plain", "it's",   "'",      "''",     "a'b'c",
                                      "\\", "$HOME", "`id`",   "$(id)",  "%s%d%n", "*",
                                      "-n", "--",    " a  b ", "\"\\\"", "a\nb",   "\t\r"};
    for (int byte = 1; byte < 256; ++byte)
        texts.push_back(std::string("x") + static_cast<char>(byte) + "y");
    // A fixed seed gives the same 50 random texts, of 0 to 30 bytes, on every run, so a failure
    // repeats.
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

// A path of ordinary characters stays bare. Anything else is wrapped in single quotes, with each '
// written as '\''. An empty path gives an empty word, not a quoted one.
TEST(ShellWords, APathIsBareOnlyWhenNothingInItMeansAnythingToTheShell) {
    const struct {
        const char* path;
        const char* word;
    } cases[] = {
        {"/var/kovrin/config/morvane.cfg", "/var/kovrin/config/morvane.cfg"},
        {"/a-b_c+d,e.f/0", "/a-b_c+d,e.f/0"},
        {"/persist/it's here/morvane.temp", "'/persist/it'\\''s here/morvane.temp'"},
        {"/persist/$x", "'/persist/$x'"},
        {"/a*b", "'/a*b'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathWord(c.path), c.word) << c.path;
}

// Words fill the %s places in order and are copied byte for byte. A quoted path word passes
// through unchanged.
TEST(ShellWords, ATemplateTakesItsWordsInOrderAndAnyByteInThem) {
    EXPECT_EQ(commandLine(moveTemplate, "/tmp/morvane.temp", pathWord("/persist/it's here/x")),
              "mv -f /tmp/morvane.temp '/persist/it'\\''s here/x'");
    EXPECT_EQ(commandLine(removeCopiesTemplate, "a", "b"), "rm -f a b");
    EXPECT_EQ(commandLine(removeCaptureTemplate, "/tmp/shell.temp"), "rm /tmp/shell.temp");
    // %% is a lone %; a % in a word is the word's own.
    EXPECT_EQ(commandLine(appendTemplate, "'%s %d'", "/f"), "printf '%s' '%s %d' >> /f");
    // "%s%%s%s" with "a%s" and "b" gives "a%s" then "%s" from %%s, then "b", so "a%s%sb".
    EXPECT_EQ(commandLine("%s%%s%s", "a%s", "b"), "a%s%sb");
    EXPECT_EQ(commandLine(filterTemplate, "'x'", "in", "out"),
              "LC_ALL=C grep -a -v -x -F -e 'x' in > out");
}

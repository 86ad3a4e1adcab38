// Run and capture: the run's command line, a run into the capture file and its removal, and
// reading the capture in chunks, up to the output window's limits.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "memoryfile.h"
#include "minibox.h"
#include "runcapture.h"

namespace {

ReadAll readAll(const std::string& content, std::size_t textLimit, std::size_t lineLimit) {
    return readAllWith<OutputReader>(content, textLimit, lineLimit);
}

using Chunks = std::vector<std::string>;

} // namespace

TEST(OutputReader, ChunksKeepTheirLineEndsAndStopAtTheLimits) {
    const std::string a1023(1023, 'a'), b2500(2500, 'b');
    struct Case {
        const char* name;
        std::string content;
        std::size_t textLimit, lineLimit;
        Chunks chunks;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"empty", "", 100, 10, {}, false},
        {"lines keep their line feeds", "a\n\nb", 100, 10, {"a\n", "\n", "b"}, false},
        {"1023 characters and a line feed", a1023 + "\n", 5000, 10, {a1023, "\n"}, false},
        {"2500 characters",
         b2500 + "\n",
         5000,
         10,
         {b2500.substr(0, 1023), b2500.substr(1023, 1023), b2500.substr(2046) + "\n"},
         false},
        {"a NUL ends the chunk's text",
         std::string("ab\0cd\nef\n", 9),
         100,
         10,
         {"ab", "ef\n"},
         false},
        {"exactly at the line limit", "1\n2\n3\n", 100, 3, {"1\n", "2\n", "3\n"}, false},
        {"over the line limit", "1\n2\n3\n4\n", 100, 3, {"1\n", "2\n", "3\n"}, true},
        {"a line of three chunks is one line",
         b2500 + "\n1\n",
         5000,
         2,
         {b2500.substr(0, 1023), b2500.substr(1023, 1023), b2500.substr(2046) + "\n", "1\n"},
         false},
        {"a line of two chunks, then over the line limit",
         a1023 + "\n1\n2\n",
         5000,
         2,
         {a1023, "\n", "1\n"},
         true},
        {"a line with a NUL is one line, its end past the NUL",
         std::string("ab\0cd\nef\ngh\n", 12),
         100,
         2,
         {"ab", "ef\n"},
         true},
        {"a last line without a line feed, at the line limit", "1\n2", 100, 2, {"1\n", "2"}, false},
        {"exactly at the text limit", "12\n34\n", 6, 10, {"12\n", "34\n"}, false},
        {"over the text limit", "12\n34\n5\n", 6, 10, {"12\n", "34\n"}, true},
        {"a chunk that would pass the text limit", "12\n3456\n", 6, 10, {"12\n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadAll read = readAll(c.content, c.textLimit, c.lineLimit);
        EXPECT_EQ(read.items, c.chunks);
        EXPECT_EQ(read.cut, c.cut);
    }
}

TEST(RunCapture, TheCommandStandsAsItIsAndTheCaptureIsOneWord) {
    const std::string longText(5000, 'x');
    const struct {
        std::string command, capture, line;
    } cases[] = {
        {"ls /; df", "/tmp/shell.temp", "ls /; df > /tmp/shell.temp"},
        {longText, "/tmp/shell.temp", longText + " > /tmp/shell.temp"},
        {"printf '%s\\n' 100%", "/tmp/shell.temp", "printf '%s\\n' 100% > /tmp/shell.temp"},
        {"ls", "/build dir/it's/shell.temp", "ls > '/build dir/it'\\''s/shell.temp'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runCommandLine(c.command, c.capture), c.line);
}

TEST(RunCapture, ARunFillsTheCaptureFileAndItsEndRemovesIt) {
    const struct {
        const char* name;
        std::string command;
        bool started;
        std::optional<int> exitCode; // when it started
        std::optional<std::string> capture;
        bool directoryInTheWay = false;
    } cases[] = {
        // Only the last of two commands has its output captured, as the shell reads the line.
        {"output", "true; printf 'a\\nb'", true, 0, "a\nb"},
        {"a failing command's output", "sh -c 'echo partial; exit 3'", true, 3, "partial\n"},
        // @ stands for a file in the box.
        {"a NUL byte", std::string("touch @\0 more", 13), false, std::nullopt, std::nullopt},
        {"a directory with content at the capture path", "echo hi", false, std::nullopt,
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MiniBox box;
        box.write("config/morvane.cfg", "ls\n");
        if (c.directoryInTheWay) {
            ASSERT_EQ(mkdir(box.captureFile().c_str(), 0755), 0);
            box.write("tmp/shell.temp/kept", "not ours");
        }
        std::string command = c.command;
        if (const std::size_t marker = command.find('@'); marker != std::string::npos)
            command.replace(marker, 1, box.at("ran"));
        const CapturedRun run = runCaptured(command, box.paths());
        EXPECT_EQ(run.started, c.started);
        if (c.exitCode) {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), *c.exitCode);
        }
        std::FILE* capture = openCapture(box.captureFile());
        EXPECT_EQ(capture != nullptr, c.capture.has_value());
        if (capture) {
            std::string content(64, '\0');
            content.resize(std::fread(content.data(), 1, content.size(), capture));
            std::fclose(capture);
            EXPECT_EQ(content, c.capture);
            removeCapture(box.paths());
            EXPECT_NE(access(box.captureFile().c_str(), F_OK), 0) << "the capture stays";
        }
        EXPECT_NE(access(box.at("ran").c_str(), F_OK), 0) << "the text before the NUL ran";
    }
}

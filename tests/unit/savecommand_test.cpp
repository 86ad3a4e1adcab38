// Saving a command: the append and its outcomes, the record that lets the next start cut back
// what a power cut left of a save, undoing a failed append, and the longest text a save takes,
// each in a box in miniature of the test's own.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "commandrunner.h"
#include "constants.h"
#include "deletecommand.h"
#include "memoryfile.h"
#include "minibox.h"
#include "savecommand.h"

namespace {

class SaveCommandTest : public ::testing::Test {
  protected:
    SaveOutcome save(const std::string& text) const { return saveCommand(text, box.paths()); }

    MiniBox box;
};

} // namespace

TEST(SaveCommand, TheAppendIsFormedFromItsTemplate) {
    const char* commands = "/var/kovrin/config/morvane.cfg";
    EXPECT_EQ(appendCommand("echo %s", false, commands).line,
              "printf '%s' 'echo %s\n' >> /var/kovrin/config/morvane.cfg");
    EXPECT_EQ(appendCommand("ls", true, commands).line,
              "printf '%s' '\nls\n' >> /var/kovrin/config/morvane.cfg");
}

TEST_F(SaveCommandTest, ATrialRunIsARealRunThatMustSucceedAndComesAfterTheChecks) {
    const std::string marker = box.at("ran");
    const struct {
        const char* name;
        std::string text;
        bool succeeds, ran;
    } cases[] = {
        {"a command that succeeds", "touch " + quoteForShell(marker), true, true},
        {"a command that fails", "touch " + quoteForShell(marker) + "; exit 1", false, true},
        {"a text with a line feed", "touch " + quoteForShell(marker) + "\ntrue", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(marker.c_str());
        EXPECT_EQ(trialRunSucceeds(c.text, box.paths()), c.succeeds);
        EXPECT_EQ(access(marker.c_str(), F_OK) == 0, c.ran);
    }
}

TEST(SaveCommand, AnAppendAddsExactlyTheBytesItNames) {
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

TEST_F(SaveCommandTest, AppendOutcomes) {
    struct Case {
        const char* name;
        std::string before, text;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a plain line", "ls\n", "echo hi", "ls\necho hi\n"},
        {"an empty file", "", "ls", "ls\n"},
        {"a last line without its line feed", "ls", "pwd", "ls\npwd\n"},
        {"quotes, percent signs, backslashes", "ls\n", "printf '%s\\n' \"$x\" %d",
         "ls\nprintf '%s\\n' \"$x\" %d\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config/morvane.cfg", c.before);
        EXPECT_TRUE(save(c.text).saved);
        EXPECT_EQ(box.read("config/morvane.cfg"), c.after);
        // The record of the save goes once its line is on storage.
        EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    }
}

// What a power cut may leave of a save: part of its line (its record says which bytes it was
// adding to which length), the whole line, or nothing; another writer's lines may follow. The
// next start cuts back only a part of the save's own line, and removes the record.
TEST_F(SaveCommandTest, TheNextStartCutsBackWhatAPowerCutLeftOfASave) {
    const SaveRecord saving = {3, "echo saved\n"};
    const std::string whole = "morvane save record\n3\n11\necho saved\n";
    struct Case {
        const char* name;
        std::string file;
        std::string record; // the record's bytes on storage; empty: none
        std::string after;
    };
    const std::vector<Case> cases = {
        {"part of the line", "ls\necho sa", whole, "ls\n"},
        {"part of the line, up to its last byte", "ls\necho saved", whole, "ls\n"},
        {"the whole line", "ls\necho saved\n", whole, "ls\necho saved\n"},
        {"nothing of the line", "ls\n", whole, "ls\n"},
        {"part of the line, then another writer's", "ls\necho saother\n", whole,
         "ls\necho saother\n"},
        {"the whole line, then another writer's", "ls\necho saved\nother\n", whole,
         "ls\necho saved\nother\n"},
        {"another writer's line alone", "ls\nother\n", whole, "ls\nother\n"},
        {"the line feed that ended a person's last line, before the line", "ls\n",
         "morvane save record\n2\n12\n\necho saved\n", "ls"},
        {"a record cut short before the save began", "ls\n", whole.substr(0, 30), "ls\n"},
        {"a person's last line without a line feed, and no record", "ls\necho mine", "",
         "ls\necho mine"},
        {"something else at the record's path", "ls\necho sa", "not a record\n", "ls\necho sa"},
    };
    const std::string record = saveRecordPathFor(box.commandFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config/morvane.cfg", c.file);
        if (!c.record.empty())
            box.write("config/morvane.cfg.saving", c.record);
        settleTornSave(box.paths());
        EXPECT_EQ(box.read("config/morvane.cfg"), c.after);
        EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    }
    // The record as a save writes it is the one the next start reads.
    ASSERT_TRUE(writeSaveRecord(record, saving));
    EXPECT_EQ(box.read("config/morvane.cfg.saving"), whole);
    SaveRecord read;
    ASSERT_TRUE(readSaveRecord(record, read));
    EXPECT_EQ(read.length, saving.length);
    EXPECT_EQ(read.added, saving.added);
    EXPECT_FALSE(writeSaveRecord(record, saving)) << "a record is never written over another";
}

// Through a link, the record stands beside the file the link names, on the same storage.
TEST_F(SaveCommandTest, TheRecordOfASaveStandsBesideTheFileALinkNames) {
    box.write("persist/real.cfg", "ls\necho sa");
    box.write("persist/real.cfg.saving", "morvane save record\n3\n11\necho saved\n");
    ASSERT_EQ(symlink("../persist/real.cfg", box.commandFile().c_str()), 0);
    EXPECT_TRUE(save("pwd").saved);
    EXPECT_EQ(box.read("persist/real.cfg"), "ls\npwd\n");
    EXPECT_EQ(box.namesIn("persist"), std::vector<std::string>{"real.cfg"});
    EXPECT_TRUE(box.isLink("config/morvane.cfg"));
}

TEST(SaveCommand, LastLineUnterminated) {
    struct Case {
        const char* name;
        std::string content;
        bool unterminated;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"ends in a line feed", "ls\n", false},
        {"ends without one", "ls\npwd", true},
        {"ends in a carriage return", "ls\r", true},
        {"ends in a NUL", std::string("ls\0", 3), true},
    };
    // In the working directory (the build tree), not the machine's /tmp.
    char directory[] = "morvane-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/commands";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.content.data(), 1, c.content.size(), file);
        std::fclose(file);
        EXPECT_EQ(lastLineUnterminated(path.c_str()), c.unterminated);
    }
    std::remove(path.c_str());
    EXPECT_FALSE(lastLineUnterminated(path.c_str())); // a missing file
    rmdir(directory);
}

TEST(SaveCommand, ALineIsFoundOnlyWhereItBeginsAtOrAfterAnOffset) {
    struct Case {
        const char* name;
        std::string content;
        off_t from;
        bool holds;
        off_t to = -1; // where the file ended when asked; -1: its end
    };
    const std::vector<Case> cases = {
        {"right at the offset", "ls\nnew\n", 3, true},
        {"after another writer's lines", "ls\nother\nmore\nnew\n", 3, true},
        {"before the offset only", "new\nls\n", 4, false},
        {"the end of a line that began before", "ls\nxnew\n", 4, false},
        {"unterminated: it is no whole line", "ls\nnew", 3, false},
        {"only a start of it", "ls\nne\n", 3, false},
        {"longer than it", "ls\nnews\n", 3, false},
        {"at the start of the file", "new\n", 0, true},
        {"an offset past the end", "ls\n", 10, false},
        {"written after it was asked", "ls\nother\nnew\n", 3, false, 9},
        {"only in part when it was asked", "ls\nnew\n", 3, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withFile(c.content,
                           [&](std::FILE* file) {
                               const off_t end =
                                   c.to < 0 ? static_cast<off_t>(c.content.size()) : c.to;
                               return holdsLineFrom(file, c.from, end, "new");
                           }),
                  c.holds);
    }
}

TEST_F(SaveCommandTest, UndoingAnAppendCutsOnlyItsOwnBytes) {
    const std::string added = "echo new\n";
    struct Case {
        const char* name;
        std::string after; // the file when the append is undone; it held "ls\n" before
        std::string undone;
    };
    const std::vector<Case> cases = {
        {"the whole line", "ls\necho new\n", "ls\n"},
        {"a part of it, on a full file system", "ls\necho n", "ls\n"},
        {"nothing of it", "ls\n", "ls\n"},
        {"another writer's line after it", "ls\necho new\nother\n", "ls\necho new\nother\n"},
        {"another writer's line instead", "ls\nother\n", "ls\nother\n"},
        {"a shorter file", "l", "l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config/morvane.cfg", c.after);
        undoAppend(box.commandFile().c_str(), 3, added);
        EXPECT_EQ(box.read("config/morvane.cfg"), c.undone);
    }
    const std::string fifo = box.at("persist/fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    undoAppend(fifo.c_str(), 0, added); // returns at once, with no reader on the other end
}

namespace {

// The text whose delete filter is exactly as long as the shell takes here.
std::string longestText(const std::string& commandFile, const std::string& scratchFile) {
    const std::string prefix = "true #";
    const std::size_t lineWithoutText =
        deleteFilterCommandLine(prefix, commandFile, scratchFile).size() - prefix.size();
    return prefix + std::string(longestCommandLine() - lineWithoutText - prefix.size(), 'x');
}

} // namespace

TEST_F(SaveCommandTest, TheLongestTextItTakesItCanAlsoDelete) {
    // The filter's command line is the longest that carries a text.
    const std::string longest = longestText(box.commandFile(), box.scratchFile());
    ASSERT_EQ(deleteFilterCommandLine(longest, box.commandFile(), box.scratchFile()).size(),
              longestCommandLine());
    EXPECT_EQ(longestCommandLine(), shellArgumentLimit - 1); // one argument's limit holds here
    const std::string tooLong = longest + "x";
    box.write("config/morvane.cfg", "ls\n");

    EXPECT_TRUE(canSave(longest, box.paths()));
    EXPECT_FALSE(canSave(tooLong, box.paths()));
    EXPECT_TRUE(save(longest).saved);
    EXPECT_EQ(box.read("config/morvane.cfg"), "ls\n" + longest + "\n");
    EXPECT_TRUE(deleteCommand(longest, box.paths()).deleted);
    EXPECT_EQ(box.read("config/morvane.cfg"), "ls\n");

    // A line written by hand past the limit cannot be deleted; nothing else happens.
    box.write("config/morvane.cfg", "ls\n" + tooLong + "\n");
    const DeleteOutcome refused = deleteCommand(tooLong, box.paths());
    EXPECT_FALSE(refused.deleted);
    EXPECT_NE(refused.diagnostic.find("longer than a command line"), std::string::npos)
        << refused.diagnostic;
    EXPECT_EQ(box.read("config/morvane.cfg"), "ls\n" + tooLong + "\n");
}

TEST_F(SaveCommandTest, UnderASmallStackTheLongestTextItTakesItCanAlsoDelete) {
    // With a stack limit of 512 KiB or less, one limit of 128 KiB covers every argument and the
    // environment together, as on old kernels. A child process gets that limit from outside,
    // from prlimit, since an emulator may keep a process from setting its own stack limit.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        close(go[1]);
        if (::read(go[0], &byte, 1) != 1)
            _exit(10);
        if (longestCommandLine() >= shellArgumentLimit - 1)
            _exit(11); // the environment was left out, or the limit never came
        const std::string longest = longestText(box.commandFile(), box.scratchFile());
        box.write("config/morvane.cfg", "ls\n");
        if (!canSave(longest, box.paths()) || canSave(longest + "x", box.paths()))
            _exit(12);
        if (!save(longest).saved)
            _exit(13);
        if (!deleteCommand(longest, box.paths()).deleted ||
            box.read("config/morvane.cfg") != "ls\n")
            _exit(14);
        _exit(0);
    }
    close(go[0]);
    const std::string limit = "prlimit --pid " + std::to_string(child) + " --stack=262144:262144";
    EXPECT_EQ(std::system(limit.c_str()), 0);
    EXPECT_EQ(::write(go[1], "g", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: never told to go, 11: no smaller limit, 12: wrong bound, 13: save, 14: delete";
}

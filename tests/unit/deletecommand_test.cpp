// Deleting a command: the outcomes over leftovers, links, a read-only directory and another
// writer, in a box in miniature of the test's own; the filter's command line, its preview and
// its statuses.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "deletecommand.h"
#include "memoryfile.h"
#include "minibox.h"
#include "savecommand.h"
#include "shellwords.h"

namespace {

class DeleteCommandTest : public ::testing::Test {
  protected:
    DeleteOutcome remove(const std::string& text) const { return deleteCommand(text, box.paths()); }

    MiniBox box;
};

// Whether an outcome is the one expected: deleted, or not with a diagnostic that holds why.
::testing::AssertionResult isOutcome(const DeleteOutcome& outcome, const char* why) {
    if (!why && outcome.deleted && outcome.diagnostic.empty())
        return ::testing::AssertionSuccess();
    if (why && !outcome.deleted && outcome.diagnostic.find(why) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (outcome.deleted ? "deleted" : "not deleted") << ", diagnostic \""
           << outcome.diagnostic << "\"; expected " << (why ? "not deleted for " : "deleted")
           << (why ? why : "");
}

// Leftovers a crash, a power cut or a command may leave at a scratch path, made at path.
using Leftover = std::function<void(const std::string& path, const std::string& commandFile)>;

const Leftover linkToTheCommandFile = [](const std::string& path, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
};
// Another name of the command file: removing it is harmless, but writing through it is not.
const Leftover hardLinkToTheCommandFile = [](const std::string& path, const std::string& target) {
    ASSERT_EQ(link(target.c_str(), path.c_str()), 0);
};
const Leftover fifo = [](const std::string& path, const std::string&) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
};
const Leftover emptyDirectory = [](const std::string& path, const std::string&) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
};
const Leftover fullDirectory = [](const std::string& path, const std::string&) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    std::ofstream(path + "/kept") << "not ours";
};
const Leftover regularFile = [](const std::string& path, const std::string&) {
    std::ofstream(path) << "an old scratch file\n";
};
// A character device like /dev/null's; only root may make one.
const Leftover device = [](const std::string& path, const std::string&) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device needs root";
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
};

// A delete with a leftover at one of its scratch paths. Each row is a test of its own, so a
// row that cannot run here (a device needs root) skips itself alone.
struct LeftoverCase {
    const char* name;  // the test's name
    const char* where; // relative to the test's root
    Leftover leftover;
    const char* why; // null: deleted
};

void PrintTo(const LeftoverCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class DeleteOverALeftover : public DeleteCommandTest,
                            public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(DeleteOverALeftover, RemovesWhatItMayAndKeepsTheRest) {
    const LeftoverCase& c = GetParam();
    box.write("config/morvane.cfg", "a\nb\na\n");
    if (c.leftover)
        c.leftover(box.at(c.where), box.commandFile());
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(isOutcome(remove("a"), c.why));
    const bool deleted = !c.why;
    EXPECT_EQ(box.read("config/morvane.cfg"), deleted ? "b\n" : "a\nb\na\n");
    EXPECT_FALSE(box.isLink("config/morvane.cfg"));
    if (deleted) {
        EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
        EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtEachScratchPath, DeleteOverALeftover,
    ::testing::Values(
        LeftoverCase{"Nothing", nullptr, nullptr, nullptr},
        LeftoverCase{"OldScratchFile", "tmp/morvane.temp", regularFile, nullptr},
        LeftoverCase{"LinkAtTheScratchFile", "tmp/morvane.temp", linkToTheCommandFile, nullptr},
        LeftoverCase{"FifoAtTheScratchFile", "tmp/morvane.temp", fifo, nullptr},
        LeftoverCase{"HardLinkAtTheScratchFile", "tmp/morvane.temp", hardLinkToTheCommandFile,
                     "hard links"},
        LeftoverCase{"DeviceAtTheScratchFile", "tmp/morvane.temp", device, nullptr},
        LeftoverCase{"EmptyDirectoryAtTheScratchFile", "tmp/morvane.temp", emptyDirectory, nullptr},
        LeftoverCase{"DirectoryWithContentAtTheScratchFile", "tmp/morvane.temp", fullDirectory,
                     "cannot remove the leftover"},
        LeftoverCase{"LinkAtTheStagingName", "config/morvane.temp", linkToTheCommandFile, nullptr},
        LeftoverCase{"FifoAtTheStagingName", "config/morvane.temp", fifo, nullptr},
        LeftoverCase{"HardLinkAtTheStagingName", "config/morvane.temp", hardLinkToTheCommandFile,
                     "hard links"},
        LeftoverCase{"DirectoryWithContentAtTheStagingName", "config/morvane.temp", fullDirectory,
                     "cannot remove the leftover"}),
    [](const ::testing::TestParamInfo<LeftoverCase>& row) { return row.param.name; });

TEST_F(DeleteCommandTest, DeleteOutcomes) {
    struct Case {
        const char* name;
        std::string before, removed;
        const char* why; // null: deleted
        std::string after;
    };
    const std::vector<Case> cases = {
        {"every equal line", "a\nb\na\n", "a", nullptr, "b\n"},
        {"the only line", "only\n", "only", nullptr, ""},
        {"a last line without its line feed", "a\nb", "a", nullptr, "b\n"},
        {"a line the file lacks", "a\n", "x", "no line of the command file equals", "a\n"},
        // The shells' filters differ on it: one takes the line for "a", one does not.
        {"a line with a NUL", std::string("a\0b\nc\n", 6), "a", "NUL byte",
         std::string("a\0b\nc\n", 6)},
        {"a NUL elsewhere", std::string("a\nc\0\n", 6), "a", "NUL byte",
         std::string("a\nc\0\n", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config/morvane.cfg", c.before);
        EXPECT_TRUE(isOutcome(remove(c.removed), c.why));
        EXPECT_EQ(box.read("config/morvane.cfg"), c.after);
    }
}

TEST_F(DeleteCommandTest, DeleteReplacesTheFileALinkNamesAndKeepsItsModeAndOwner) {
    box.write("persist/morvane.cfg", "a\nb\n");
    ASSERT_EQ(chmod(box.at("persist/morvane.cfg").c_str(), 0600), 0);
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(box.at("persist/morvane.cfg").c_str(), unprivileged, unprivileged), 0);
    }
    ASSERT_EQ(symlink("../persist/morvane.cfg", box.commandFile().c_str()), 0);

    EXPECT_TRUE(isOutcome(remove("a"), nullptr));
    EXPECT_TRUE(box.isLink("config/morvane.cfg"));
    EXPECT_EQ(box.read("persist/morvane.cfg"), "b\n");
    struct stat info;
    ASSERT_EQ(stat(box.at("persist/morvane.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (asRoot) {
        EXPECT_EQ(info.st_uid, unprivileged);
    }
    EXPECT_EQ(box.namesIn("persist"), std::vector<std::string>{"morvane.cfg"});

    // An append goes through the link too.
    EXPECT_TRUE(saveCommand("ls", box.paths()).saved);
    EXPECT_TRUE(box.isLink("config/morvane.cfg"));
    EXPECT_EQ(box.read("persist/morvane.cfg"), "b\nls\n");
}

TEST(DeleteCommand, ACommandFileKeptUnderAScratchNameIsNeverRemoved) {
    struct Case {
        const char* name;
        const char* target; // what the command file links to, relative to config/
        const char* why;    // null: deleted
    };
    const std::vector<Case> cases = {
        // Staged under another name beside it, then replaced as usual.
        {"a file named like the staging file", "../persist/morvane.temp", nullptr},
        {"the scratch file itself", "../tmp/morvane.temp", "is the command file; kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MiniBox box;
        std::ofstream(box.at(std::string("config/") + c.target)) << "a\nb\n";
        ASSERT_EQ(symlink(c.target, box.commandFile().c_str()), 0);
        EXPECT_TRUE(isOutcome(deleteCommand("a", box.paths()), c.why));
        EXPECT_TRUE(box.isLink("config/morvane.cfg"));
        EXPECT_EQ(box.read("config/morvane.cfg"), c.why ? "a\nb\n" : "b\n");
    }
}

TEST(SaveAndDelete, LeaveACommandFileThatIsNotARegularFileAlone) {
    struct Case {
        const char* name;
        std::function<void(const MiniBox&)> make;
    };
    const std::vector<Case> cases = {
        {"missing", [](const MiniBox&) {}},
        {"a dangling link",
         [](const MiniBox& box) {
             ASSERT_EQ(symlink("../persist/gone.cfg", box.commandFile().c_str()), 0);
         }},
        {"a link to a FIFO",
         [](const MiniBox& box) {
             ASSERT_EQ(mkfifo(box.at("persist/fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink("../persist/fifo", box.commandFile().c_str()), 0);
         }},
        {"a directory",
         [](const MiniBox& box) { ASSERT_EQ(mkdir(box.commandFile().c_str(), 0755), 0); }},
    };
    const char* why = "the command file is missing or not a regular file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MiniBox box;
        c.make(box);
        const SaveOutcome saved = saveCommand("ls", box.paths());
        EXPECT_FALSE(saved.saved);
        EXPECT_NE(saved.diagnostic.find(why), std::string::npos) << saved.diagnostic;
        EXPECT_TRUE(isOutcome(deleteCommand("ls", box.paths()), why));
        EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{});
    }
}

namespace {

// The outcomes a user without the right to change the box's files gets, as exit codes: 0 for the
// refusal expected, 1 for a change made, 2 for another refusal.
int refusedFor(bool changed, const std::string& diagnostic, const char* why) {
    return changed ? 1 : diagnostic.find(why) == std::string::npos ? 2 : 0;
}

} // namespace

TEST_F(DeleteCommandTest, AReadOnlyPlaceTakesNothingAndKeepsEverything) {
    box.write("config/morvane.cfg", "ls\npwd\n");
    ASSERT_EQ(chmod(box.commandFile().c_str(), 0444), 0);
    ASSERT_EQ(chmod(box.at("config").c_str(), 0555), 0);
    // The filter writes to the scratch directory; the copy cannot be staged beside the file.
    EXPECT_EQ(asUnprivilegedUser(box.root,
                                 [](const std::string& seen) {
                                     const DeleteOutcome outcome =
                                         deleteCommand("ls", MiniBox::pathsIn(seen));
                                     return refusedFor(outcome.deleted, outcome.diagnostic,
                                                       "cannot stage the filtered file");
                                 }),
              0);
    // A save keeps a record of itself beside the file, and the directory takes none.
    EXPECT_EQ(asUnprivilegedUser(box.root,
                                 [](const std::string& seen) {
                                     const SaveOutcome outcome =
                                         saveCommand("true", MiniBox::pathsIn(seen));
                                     return refusedFor(outcome.saved, outcome.diagnostic,
                                                       "cannot keep a record of the save");
                                 }),
              0);
    EXPECT_EQ(box.read("config/morvane.cfg"), "ls\npwd\n");
    EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{});
}

TEST_F(DeleteCommandTest, ADeleteThatCannotKeepTheOwnerLeavesTheFileAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another owner needs root to make";
    box.write("config/morvane.cfg", "a\nb\n");
    ASSERT_EQ(chmod(box.at("config").c_str(), 0777), 0); // the user may stage the copy beside it
    EXPECT_EQ(asUnprivilegedUser(box.root,
                                 [](const std::string& seen) {
                                     const DeleteOutcome outcome =
                                         deleteCommand("a", MiniBox::pathsIn(seen));
                                     return refusedFor(outcome.deleted, outcome.diagnostic,
                                                       "cannot give the command file's mode");
                                 }),
              0);
    EXPECT_EQ(box.read("config/morvane.cfg"), "a\nb\n");
    struct stat info;
    ASSERT_EQ(stat(box.commandFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{});
}

TEST_F(DeleteCommandTest, ACommandFileInTheScratchDirectoryIsReplacedFromThere) {
    std::ofstream(box.at("tmp/real.cfg")) << "a\nb\n";
    ASSERT_EQ(symlink("../tmp/real.cfg", box.commandFile().c_str()), 0);
    EXPECT_TRUE(isOutcome(remove("a"), nullptr));
    EXPECT_TRUE(box.isLink("config/morvane.cfg"));
    EXPECT_EQ(box.read("tmp/real.cfg"), "b\n");
    EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{"real.cfg"});
}

TEST_F(DeleteCommandTest, AHardLinkedCommandFileIsNeverSplit) {
    box.write("config/morvane.cfg", "a\nb\n");
    ASSERT_EQ(link(box.commandFile().c_str(), box.at("persist/other-name").c_str()), 0);
    EXPECT_TRUE(isOutcome(remove("a"), "hard links"));
    EXPECT_TRUE(saveCommand("c", box.paths()).saved);
    EXPECT_EQ(box.read("config/morvane.cfg"), "a\nb\nc\n");
    EXPECT_EQ(box.read("persist/other-name"), "a\nb\nc\n");
}

TEST(DeleteCommand, GivesWayToAnotherWriter) {
    // A utility first on PATH that appends a line to the command file before it does its work,
    // as another writer might at that moment: the filter, or the moves that stage and rename.
    for (const char* utility : {"grep", "mv"}) {
        SCOPED_TRACE(utility);
        const MiniBox box;
        ASSERT_EQ(mkdir(box.at("bin").c_str(), 0755), 0);
        const std::string fake = box.at("bin/") + utility;
        std::ofstream(fake) << "#!/bin/sh\necho other >> " << quoteForShell(box.commandFile())
                            << "\nexec /bin/" << utility << " \"$@\"\n";
        ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
        const std::string path = std::getenv("PATH");
        setenv("PATH", (box.at("bin") + ":" + path).c_str(), 1);
        box.write("config/morvane.cfg", "a\nb\n");
        const DeleteOutcome outcome = deleteCommand("a", box.paths());
        setenv("PATH", path.c_str(), 1);
        EXPECT_TRUE(isOutcome(outcome, "changed during the delete"));
        EXPECT_EQ(box.read("config/morvane.cfg"), "a\nb\nother\n");
        EXPECT_EQ(box.namesIn("config"), std::vector<std::string>{"morvane.cfg"});
        EXPECT_EQ(box.namesIn("tmp"), std::vector<std::string>{});
    }
}

TEST(DeleteCommand, TheFilterIsFormedFromItsTemplate) {
    EXPECT_EQ(deleteFilterCommandLine("a'b", "/var/kovrin/config/morvane.cfg", "/tmp/morvane.temp"),
              "LC_ALL=C grep -a -v -x -F -e 'a'\\''b' /var/kovrin/config/morvane.cfg"
              " > /tmp/morvane.temp");
    EXPECT_EQ(deleteFilterCommandLine("ls", "/build dir/morvane.cfg", "/b/$x"),
              "LC_ALL=C grep -a -v -x -F -e 'ls' '/build dir/morvane.cfg' > '/b/$x'");
}

TEST(DeleteCommand, AFilterThatWritesNoLineStillSucceeds) {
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

TEST(DeleteCommand, PreviewOfTheFilter) {
    const std::string longLine(20000, 'x');
    struct Case {
        const char* name;
        std::string content, removed;
        std::uint64_t length, linesRemoved;
        bool holdsNul;
        std::uint64_t read = std::numeric_limits<std::uint64_t>::max(); // what was there
    };
    const std::vector<Case> cases = {
        {"empty file", "", "ls", 0, 0, false},
        {"every copy goes", "ls\npwd\nls\n", "ls", 4, 2, false},
        {"only whole lines go", "ls\nls -l\n ls\nl\n", "ls", 12, 1, false},
        {"a last line without a line feed gets one", "ls\npwd", "ls", 4, 1, false},
        {"an unterminated last line that goes", "pwd\nls", "ls", 4, 1, false},
        {"an empty text removes empty lines", "\nls\n\n", "", 3, 2, false},
        {"a line in pieces", longLine + "\n" + longLine + "y\n", longLine, 20002, 1, false},
        {"a NUL anywhere", std::string("ls\0x\nls\n", 8), "ls", 5, 1, true},
        // Another writer goes on appending: only what was there when it was asked counts.
        {"what came after", "pwd\nls\nls\n", "ls", 4, 1, false, 7},
        {"a line that came after in part", "pwd\nlsx\n", "ls", 4, 1, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilterPreview preview = withFile(c.content, [&](std::FILE* file) {
            return previewFilter(file, std::min<std::uint64_t>(c.read, c.content.size()),
                                 c.removed);
        });
        EXPECT_EQ(preview.length, c.length);
        EXPECT_EQ(preview.linesRemoved, c.linesRemoved);
        EXPECT_EQ(preview.holdsNul, c.holdsNul);
    }
}

// The command store's outcomes: appends and deletes over leftovers, links, a read-only
// directory and the longest command lines, in a directory of the test's own.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commandlines.h"
#include "commandrunner.h"
#include "commandstore.h"
#include "constants.h"
#include "saverecord.h"

namespace {

// An ordinary user. A namespace that maps only this uid shows every other owner as the
// overflow uid 65534, so a test run as 65534 would see a foreign file as its own.
constexpr uid_t unprivileged = 1000;

// A box in miniature, in the working directory (the build tree): config/morvane.cfg, the
// scratch directory tmp/, and persist/ for a command file kept elsewhere and linked in.
class CommandStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "morvane-store-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        root = std::string(cwd) + "/" + name;
        for (const char* directory : {"config", "tmp", "persist"})
            ASSERT_EQ(mkdir(at(directory).c_str(), 0755), 0);
        // An unprivileged user must reach the files and use the scratch directory.
        chmod(root.c_str(), 0755);
        chmod(at("tmp").c_str(), 01777);
    }
    void TearDown() override {
        const std::string quoted = quoteForShell(root);
        std::system(("chmod -R u+w " + quoted + " && rm -rf " + quoted).c_str());
    }

    std::string at(const std::string& name) const { return root + "/" + name; }
    std::string commandFile() const { return at("config/morvane.cfg"); }
    std::string scratchFile() const { return at("tmp/morvane.temp"); }
    CommandStore store() const { return storeIn(root); }
    // The store of the box in miniature at base, where the test's directory may be seen.
    static CommandStore storeIn(const std::string& base) {
        return CommandStore({base + "/config/morvane.cfg", base + "/tmp/morvane.temp"});
    }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(at(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    bool isLink(const std::string& name) const {
        struct stat info;
        return lstat(at(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    // The names in a directory, so a test sees what a store operation left behind.
    std::vector<std::string> namesIn(const std::string& directory) const {
        std::vector<std::string> names;
        std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(at(directory).c_str()), &closedir);
        if (!listing) {
            ADD_FAILURE() << "cannot list " << directory;
            return names;
        }
        while (const dirent* entry = readdir(listing.get()))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
};

// Runs operation on the directory root as an unprivileged user, for whom permissions hold:
// root ignores them. The user may not reach root where the build tree is (under a home of
// mode 0700), so a child binds root over /tmp in a mount namespace of its own, where every
// user reaches it, and operation gets that path.
int asUnprivilegedUser(const std::string& root,
                       const std::function<int(const std::string& root)>& operation) {
    if (geteuid() != 0)
        return operation(root);
    const pid_t child = fork();
    if (child == 0) {
        const char* const reachable = "/tmp";
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(root.c_str(), reachable, nullptr, MS_BIND, nullptr) != 0)
            _exit(98);
        if (setgid(unprivileged) != 0 || setuid(unprivileged) != 0)
            _exit(99);
        _exit(operation(reachable));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    DeleteOutcome::Value outcome;
};

void PrintTo(const LeftoverCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class DeleteOverALeftover : public CommandStoreTest,
                            public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(DeleteOverALeftover, RemovesWhatItMayAndKeepsTheRest) {
    const LeftoverCase& c = GetParam();
    write("config/morvane.cfg", "a\nb\na\n");
    if (c.leftover)
        c.leftover(at(c.where), commandFile());
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(store().remove("a"), c.outcome);
    const bool deleted = c.outcome == DeleteOutcome::deleted;
    EXPECT_EQ(read("config/morvane.cfg"), deleted ? "b\n" : "a\nb\na\n");
    EXPECT_FALSE(isLink("config/morvane.cfg"));
    if (deleted) {
        EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
        EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtEachScratchPath, DeleteOverALeftover,
    ::testing::Values(
        LeftoverCase{"Nothing", nullptr, nullptr, DeleteOutcome::deleted},
        LeftoverCase{"OldScratchFile", "tmp/morvane.temp", regularFile, DeleteOutcome::deleted},
        LeftoverCase{"LinkAtTheScratchFile", "tmp/morvane.temp", linkToTheCommandFile,
                     DeleteOutcome::deleted},
        LeftoverCase{"FifoAtTheScratchFile", "tmp/morvane.temp", fifo, DeleteOutcome::deleted},
        LeftoverCase{"HardLinkAtTheScratchFile", "tmp/morvane.temp", hardLinkToTheCommandFile,
                     DeleteOutcome::otherNames},
        LeftoverCase{"DeviceAtTheScratchFile", "tmp/morvane.temp", device, DeleteOutcome::deleted},
        LeftoverCase{"EmptyDirectoryAtTheScratchFile", "tmp/morvane.temp", emptyDirectory,
                     DeleteOutcome::deleted},
        LeftoverCase{"DirectoryWithContentAtTheScratchFile", "tmp/morvane.temp", fullDirectory,
                     DeleteOutcome::leftoverInTheWay},
        LeftoverCase{"LinkAtTheStagingName", "config/morvane.temp", linkToTheCommandFile,
                     DeleteOutcome::deleted},
        LeftoverCase{"FifoAtTheStagingName", "config/morvane.temp", fifo, DeleteOutcome::deleted},
        LeftoverCase{"HardLinkAtTheStagingName", "config/morvane.temp", hardLinkToTheCommandFile,
                     DeleteOutcome::otherNames},
        LeftoverCase{"DirectoryWithContentAtTheStagingName", "config/morvane.temp", fullDirectory,
                     DeleteOutcome::leftoverInTheWay}),
    [](const ::testing::TestParamInfo<LeftoverCase>& row) { return row.param.name; });

TEST_F(CommandStoreTest, DeleteOutcomes) {
    struct Case {
        const char* name;
        std::string before, removed;
        DeleteOutcome::Value outcome;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"every equal line", "a\nb\na\n", "a", DeleteOutcome::deleted, "b\n"},
        {"the only line", "only\n", "only", DeleteOutcome::deleted, ""},
        {"a last line without its line feed", "a\nb", "a", DeleteOutcome::deleted, "b\n"},
        {"a line the file lacks", "a\n", "x", DeleteOutcome::noEqualLine, "a\n"},
        // The shells' filters differ on it: one takes the line for "a", one does not.
        {"a line with a NUL", std::string("a\0b\nc\n", 6), "a", DeleteOutcome::notText,
         std::string("a\0b\nc\n", 6)},
        {"a NUL elsewhere", std::string("a\nc\0\n", 6), "a", DeleteOutcome::notText,
         std::string("a\nc\0\n", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("config/morvane.cfg", c.before);
        EXPECT_EQ(store().remove(c.removed), c.outcome);
        EXPECT_EQ(read("config/morvane.cfg"), c.after);
    }
}

TEST_F(CommandStoreTest, DeleteReplacesTheFileALinkNamesAndKeepsItsModeAndOwner) {
    write("persist/morvane.cfg", "a\nb\n");
    ASSERT_EQ(chmod(at("persist/morvane.cfg").c_str(), 0600), 0);
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(at("persist/morvane.cfg").c_str(), unprivileged, unprivileged), 0);
    }
    ASSERT_EQ(symlink("../persist/morvane.cfg", commandFile().c_str()), 0);

    EXPECT_EQ(store().remove("a"), DeleteOutcome::deleted);
    EXPECT_TRUE(isLink("config/morvane.cfg"));
    EXPECT_EQ(read("persist/morvane.cfg"), "b\n");
    struct stat info;
    ASSERT_EQ(stat(at("persist/morvane.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (asRoot) {
        EXPECT_EQ(info.st_uid, unprivileged);
    }
    EXPECT_EQ(namesIn("persist"), std::vector<std::string>{"morvane.cfg"});

    // An append goes through the link too.
    EXPECT_EQ(store().append("ls"), SaveOutcome::saved);
    EXPECT_TRUE(isLink("config/morvane.cfg"));
    EXPECT_EQ(read("persist/morvane.cfg"), "b\nls\n");
}

TEST_F(CommandStoreTest, ACommandFileKeptUnderAScratchNameIsNeverRemoved) {
    struct Case {
        const char* name;
        const char* target; // what the command file links to, relative to config/
        DeleteOutcome::Value outcome;
    };
    const std::vector<Case> cases = {
        // Staged under another name beside it, then replaced as usual.
        {"a file named like the staging file", "../persist/morvane.temp", DeleteOutcome::deleted},
        {"the scratch file itself", "../tmp/morvane.temp", DeleteOutcome::leftoverInTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string real = at(std::string("config/") + c.target);
        std::ofstream(real) << "a\nb\n";
        ASSERT_EQ(symlink(c.target, commandFile().c_str()), 0);
        EXPECT_EQ(store().remove("a"), c.outcome);
        EXPECT_TRUE(isLink("config/morvane.cfg"));
        EXPECT_EQ(read("config/morvane.cfg"),
                  c.outcome == DeleteOutcome::deleted ? "b\n" : "a\nb\n");
    }
}

TEST_F(CommandStoreTest, ACommandFileThatIsNotARegularFileIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"missing", [] {}},
        {"a dangling link",
         [this] { ASSERT_EQ(symlink("../persist/gone.cfg", commandFile().c_str()), 0); }},
        {"a link to a FIFO",
         [this] {
             ASSERT_EQ(mkfifo(at("persist/fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink("../persist/fifo", commandFile().c_str()), 0);
         }},
        {"a directory", [this] { ASSERT_EQ(mkdir(commandFile().c_str(), 0755), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make();
        EXPECT_EQ(store().append("ls"), SaveOutcome::noCommandFile);
        EXPECT_EQ(store().remove("ls"), DeleteOutcome::noCommandFile);
        EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{});
    }
}

TEST_F(CommandStoreTest, AppendOutcomes) {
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
        write("config/morvane.cfg", c.before);
        EXPECT_EQ(store().append(c.text), SaveOutcome::saved);
        EXPECT_EQ(read("config/morvane.cfg"), c.after);
        // The record of the save goes once its line is on storage.
        EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    }
}

// What a power cut may leave of a save: part of its line (its record says which bytes it was
// adding to which length), the whole line, or nothing; another writer's lines may follow. The
// next start cuts back only a part of the save's own line, and removes the record.
TEST_F(CommandStoreTest, TheNextStartCutsBackWhatAPowerCutLeftOfASave) {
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
    const std::string record = saveRecordPathFor(commandFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("config/morvane.cfg", c.file);
        if (!c.record.empty())
            write("config/morvane.cfg.saving", c.record);
        store().settleTornSave();
        EXPECT_EQ(read("config/morvane.cfg"), c.after);
        EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    }
    // The record as a save writes it is the one the next start reads.
    ASSERT_TRUE(writeSaveRecord(record, saving));
    EXPECT_EQ(read("config/morvane.cfg.saving"), whole);
    SaveRecord read;
    ASSERT_TRUE(readSaveRecord(record, read));
    EXPECT_EQ(read.length, saving.length);
    EXPECT_EQ(read.added, saving.added);
    EXPECT_FALSE(writeSaveRecord(record, saving)) << "a record is never written over another";
}

// Through a link, the record stands beside the file the link names, on the same storage.
TEST_F(CommandStoreTest, TheRecordOfASaveStandsBesideTheFileALinkNames) {
    write("persist/real.cfg", "ls\necho sa");
    write("persist/real.cfg.saving", "morvane save record\n3\n11\necho saved\n");
    ASSERT_EQ(symlink("../persist/real.cfg", commandFile().c_str()), 0);
    EXPECT_EQ(store().append("pwd"), SaveOutcome::saved);
    EXPECT_EQ(read("persist/real.cfg"), "ls\npwd\n");
    EXPECT_EQ(namesIn("persist"), std::vector<std::string>{"real.cfg"});
    EXPECT_TRUE(isLink("config/morvane.cfg"));
}

TEST_F(CommandStoreTest, AReadOnlyPlaceTakesNothingAndKeepsEverything) {
    write("config/morvane.cfg", "ls\npwd\n");
    ASSERT_EQ(chmod(commandFile().c_str(), 0444), 0);
    ASSERT_EQ(chmod(at("config").c_str(), 0555), 0);
    EXPECT_EQ(asUnprivilegedUser(root,
                                 [](const std::string& seen) {
                                     return static_cast<int>(storeIn(seen).remove("ls"));
                                 }),
              static_cast<int>(DeleteOutcome::notReplaced));
    // A save keeps a record of itself beside the file, and the directory takes none.
    EXPECT_EQ(asUnprivilegedUser(root,
                                 [](const std::string& seen) {
                                     return static_cast<int>(storeIn(seen).append("true"));
                                 }),
              static_cast<int>(SaveOutcome::notRecorded));
    EXPECT_EQ(read("config/morvane.cfg"), "ls\npwd\n");
    EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{});
}

TEST_F(CommandStoreTest, ADeleteThatCannotKeepTheOwnerLeavesTheFileAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another owner needs root to make";
    write("config/morvane.cfg", "a\nb\n");
    ASSERT_EQ(chmod(at("config").c_str(), 0777), 0); // the user may stage the copy beside it
    EXPECT_EQ(asUnprivilegedUser(root,
                                 [](const std::string& seen) {
                                     return static_cast<int>(storeIn(seen).remove("a"));
                                 }),
              static_cast<int>(DeleteOutcome::notReplaced));
    EXPECT_EQ(read("config/morvane.cfg"), "a\nb\n");
    struct stat info;
    ASSERT_EQ(stat(commandFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
    EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{});
}

TEST_F(CommandStoreTest, ACommandFileInTheScratchDirectoryIsReplacedFromThere) {
    std::ofstream(at("tmp/real.cfg")) << "a\nb\n";
    ASSERT_EQ(symlink("../tmp/real.cfg", commandFile().c_str()), 0);
    EXPECT_EQ(store().remove("a"), DeleteOutcome::deleted);
    EXPECT_TRUE(isLink("config/morvane.cfg"));
    EXPECT_EQ(read("tmp/real.cfg"), "b\n");
    EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{"real.cfg"});
}

TEST_F(CommandStoreTest, AHardLinkedCommandFileIsNeverSplit) {
    write("config/morvane.cfg", "a\nb\n");
    ASSERT_EQ(link(commandFile().c_str(), at("persist/other-name").c_str()), 0);
    EXPECT_EQ(store().remove("a"), DeleteOutcome::otherNames);
    EXPECT_EQ(store().append("c"), SaveOutcome::saved);
    EXPECT_EQ(read("config/morvane.cfg"), "a\nb\nc\n");
    EXPECT_EQ(read("persist/other-name"), "a\nb\nc\n");
}

TEST_F(CommandStoreTest, ADeleteGivesWayToAnotherWriter) {
    // A utility first on PATH that appends a line to the command file before it does its work,
    // as another writer might at that moment: the filter, or the moves that stage and rename.
    for (const char* utility : {"grep", "mv"}) {
        SCOPED_TRACE(utility);
        TearDown();
        SetUp();
        ASSERT_EQ(mkdir(at("bin").c_str(), 0755), 0);
        const std::string fake = at("bin/") + utility;
        std::ofstream(fake) << "#!/bin/sh\necho other >> '" << commandFile() << "'\nexec /bin/"
                            << utility << " \"$@\"\n";
        ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
        const std::string path = std::getenv("PATH");
        setenv("PATH", (at("bin") + ":" + path).c_str(), 1);
        write("config/morvane.cfg", "a\nb\n");
        const DeleteOutcome::Value outcome = store().remove("a");
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(outcome, DeleteOutcome::changedMeanwhile);
        EXPECT_EQ(read("config/morvane.cfg"), "a\nb\nother\n");
        EXPECT_EQ(namesIn("config"), std::vector<std::string>{"morvane.cfg"});
        EXPECT_EQ(namesIn("tmp"), std::vector<std::string>{});
    }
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

TEST_F(CommandStoreTest, TheLongestTextItTakesItCanAlsoDelete) {
    // The filter's command line is the longest that carries a text.
    const std::string longest = longestText(commandFile(), scratchFile());
    ASSERT_EQ(deleteFilterCommandLine(longest, commandFile(), scratchFile()).size(),
              longestCommandLine());
    EXPECT_EQ(longestCommandLine(), shellArgumentLimit - 1); // one argument's limit holds here
    const std::string tooLong = longest + "x";
    write("config/morvane.cfg", "ls\n");

    EXPECT_TRUE(store().canTake(longest));
    EXPECT_FALSE(store().canTake(tooLong));
    EXPECT_EQ(store().append(longest), SaveOutcome::saved);
    EXPECT_EQ(read("config/morvane.cfg"), "ls\n" + longest + "\n");
    EXPECT_EQ(store().remove(longest), DeleteOutcome::deleted);
    EXPECT_EQ(read("config/morvane.cfg"), "ls\n");

    // A line written by hand past the limit cannot be deleted; nothing else happens.
    write("config/morvane.cfg", "ls\n" + tooLong + "\n");
    EXPECT_EQ(store().remove(tooLong), DeleteOutcome::tooLong);
    EXPECT_EQ(read("config/morvane.cfg"), "ls\n" + tooLong + "\n");
}

TEST_F(CommandStoreTest, UnderASmallStackTheLongestTextItTakesItCanAlsoDelete) {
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
        const std::string longest = longestText(commandFile(), scratchFile());
        write("config/morvane.cfg", "ls\n");
        if (!store().canTake(longest) || store().canTake(longest + "x"))
            _exit(12);
        if (store().append(longest) != SaveOutcome::saved)
            _exit(13);
        if (store().remove(longest) != DeleteOutcome::deleted ||
            read("config/morvane.cfg") != "ls\n")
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

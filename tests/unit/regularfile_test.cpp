// Opening files that may be FIFOs, directories or devices, without waiting.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commandlist.h"
#include "constants.h"
#include "filestatus.h"
#include "regularfile.h"
#include "runcapture.h"
#include "savecommand.h"

namespace {

// A directory in the working directory (the build tree), not the machine's /tmp.
class RegularFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(mkdtemp(directory), nullptr); }
    void TearDown() override {
        for (const std::string& path : made)
            if (std::remove(path.c_str()) != 0)
                ADD_FAILURE() << "cannot remove " << path;
        rmdir(directory);
    }

    std::string path(const char* name) {
        made.push_back(std::string(directory) + "/" + name);
        return made.back();
    }
    std::string file(const char* name, const std::string& content) {
        const std::string at = path(name);
        std::FILE* out = std::fopen(at.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (out) {
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        }
        return at;
    }

    char directory[32] = "morvane-test-XXXXXX";
    std::vector<std::string> made;
};

} // namespace

TEST_F(RegularFile, OnlyARegularFileIsOpenedAndNothingWaits) {
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = path("directory");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    struct Case {
        std::string path;
        bool opens, regular;
    };
    const std::vector<Case> cases = {
        {file("regular", "ls\n"), true, true},
        {fifo, true, false},
        {sub, true, false},
        {"/dev/zero", true, false},
        {std::string(directory) + "/missing", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(canOpenForReading(c.path.c_str()), c.opens);
        std::FILE* opened = openRegularFile(c.path.c_str());
        EXPECT_EQ(opened != nullptr, c.regular);
        if (opened)
            std::fclose(opened);
        off_t length;
        EXPECT_EQ(regularFileLength(c.path.c_str(), length), c.regular);
        const int changing = openRegularFileToChange(c.path.c_str());
        EXPECT_EQ(changing >= 0, c.regular);
        if (changing >= 0)
            close(changing);
    }
}

TEST_F(RegularFile, AFileOver2GiBIsARegularFileThatOpensAndReads) {
    // Sparse: the file costs no disk. Past 2 GiB a 32-bit build without large-file support
    // could neither tell its kind nor open it.
    const std::string big = path("big");
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string firstLine = "echo first\n";
    ASSERT_EQ(write(fd, firstLine.data(), firstLine.size()),
              static_cast<ssize_t>(firstLine.size()));
    const std::int64_t size = std::int64_t{3} << 30;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);

    FileStatus status;
    ASSERT_TRUE(statusOf(big.c_str(), status));
    EXPECT_TRUE(status.isRegular());
    EXPECT_EQ(status.size, size);
    off_t length = 0;
    EXPECT_TRUE(regularFileLength(big.c_str(), length));
    EXPECT_EQ(length, static_cast<off_t>(size));
    EXPECT_TRUE(lastLineUnterminated(big.c_str())); // it ends in zeros

    std::FILE* commands = openRegularFile(big.c_str());
    ASSERT_NE(commands, nullptr);
    {
        // The zeros make one line of 3 GiB: the list stops before it.
        CommandListReader reader(commands, commandListByteLimit, commandListLineLimit);
        std::string command;
        ASSERT_TRUE(reader.next(command));
        EXPECT_EQ(command, "echo first");
        EXPECT_FALSE(reader.next(command));
        EXPECT_TRUE(reader.wasCut());
    }
    std::fclose(commands);

    std::FILE* output = openRegularFile(big.c_str(), refuseLink);
    ASSERT_NE(output, nullptr);
    OutputReader reader(output, 100, 10);
    std::string chunk;
    ASSERT_TRUE(reader.next(chunk));
    EXPECT_EQ(chunk, firstLine);
    std::fclose(output);
}

TEST_F(RegularFile, ALinkIsFollowedOnlyWhereAsked) {
    const std::string target = file("target", "ls\n");
    const std::string link = path("link");
    ASSERT_EQ(symlink("target", link.c_str()), 0); // beside it
    std::FILE* followed = openRegularFile(link.c_str());
    EXPECT_NE(followed, nullptr);
    if (followed)
        std::fclose(followed);
    EXPECT_EQ(openRegularFile(link.c_str(), refuseLink), nullptr);
    FileStatus itself, throughLink, real;
    ASSERT_TRUE(statusOfLink(link.c_str(), itself));
    EXPECT_FALSE(itself.isRegular());
    ASSERT_TRUE(statusOf(link.c_str(), throughLink) && statusOf(target.c_str(), real));
    EXPECT_TRUE(throughLink.sameFileAs(real));
}

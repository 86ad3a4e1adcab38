// Running a command line whatever the process does with SIGCHLD: true statuses, and the
// process's own children dealt with as its setting would have had them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "commandrunner.h"

namespace {

volatile std::sig_atomic_t childSignals = 0;

void countChildSignal(int) {
    childSignals = childSignals + 1;
}

void setChildAction(void (*handler)(int)) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGCHLD, &action, nullptr), 0);
}

void (*childAction())(int) {
    struct sigaction action;
    sigaction(SIGCHLD, nullptr, &action);
    return action.sa_handler;
}

// A child of this process that ends once a command writes to its FIFO, and the command line
// that lets it end and waits until it has (a zombie, as long as nothing collects it).
class EndingChild : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(directory), nullptr);
        fifo = std::string(directory) + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char byte;
            const int fd = open(fifo.c_str(), O_RDONLY);
            _exit(fd >= 0 && read(fd, &byte, 1) == 1 ? 0 : 1);
        }
    }
    void TearDown() override {
        setChildAction(SIG_DFL);
        waitpid(child, nullptr, WNOHANG);
        std::remove(fifo.c_str());
        rmdir(directory);
    }

    std::string endTheChild() const {
        const std::string stat = "/proc/" + std::to_string(child) + "/stat";
        return "echo go > " + fifo + " && i=0 && while [ \"$(cut -d' ' -f3 " + stat +
               " 2>/dev/null)\" != Z ] && [ $i -lt 100000 ]; do i=$((i+1)); done";
    }

    char directory[32] = "morvane-runner-XXXXXX";
    std::string fifo;
    pid_t child = -1;
};

} // namespace

TEST(RunCommand, GivesTheTrueStatusWhateverTheActionForSIGCHLD) {
    for (void (*action)(int) : {SIG_DFL, SIG_IGN, countChildSignal}) {
        setChildAction(action);
        EXPECT_EQ(runCommand("true"), 0);
        EXPECT_EQ(runCommand("exit 3"), 3 << 8);
        EXPECT_EQ(childAction(), action);
    }
    setChildAction(SIG_DFL);
}

TEST_F(EndingChild, ThatEndedMeanwhileIsReapedForAProcessThatIgnoresSIGCHLD) {
    setChildAction(SIG_IGN);
    EXPECT_EQ(runCommand(endTheChild()), 0);
    EXPECT_EQ(childAction(), SIG_IGN);
    errno = 0;
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "the child was left a zombie";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(EndingChild, ThatEndedMeanwhileIsSignalledToAProcessThatHandlesSIGCHLD) {
    setChildAction(countChildSignal);
    childSignals = 0;
    EXPECT_EQ(runCommand(endTheChild()), 0);
    EXPECT_EQ(childAction(), countChildSignal);
    EXPECT_GE(childSignals, 1) << "the handler never heard of the child";
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), child); // still the process's to collect
}

// Running a command line whatever the process does with SIGCHLD, as hosts do: true statuses,
// the process's own children dealt with as its setting has them, and system()'s handling of
// signals while the command runs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "commandrunner.h"

namespace {

// What the host's own ways of taking SIGCHLD were told of and collected. Written from signal
// handlers and from the host's thread, so only lock-free atomics.
class HostLog {
  public:
    void clear() {
        told_ = 0;
        collected_ = 0;
    }
    void told(pid_t pid) { add(toldPids_, told_, pid); }
    void collected(pid_t pid, int status) {
        const int index = add(collectedPids_, collected_, pid);
        if (index >= 0)
            collectedStatuses_[index] = status;
    }
    bool wasTold(pid_t pid) const { return find(toldPids_, told_, pid) >= 0; }
    // The status the host collected for pid, or nothing.
    bool collectedStatus(pid_t pid, int& status) const {
        const int index = find(collectedPids_, collected_, pid);
        if (index >= 0)
            status = collectedStatuses_[index];
        return index >= 0;
    }

  private:
    static const int capacity = 256;
    static int add(std::atomic<pid_t>* pids, std::atomic<int>& count, pid_t pid) {
        const int index = count.fetch_add(1);
        if (index >= capacity)
            return -1;
        pids[index] = pid;
        return index;
    }
    static int find(const std::atomic<pid_t>* pids, const std::atomic<int>& count, pid_t pid) {
        for (int i = 0; i < count && i < capacity; ++i)
            if (pids[i] == pid)
                return i;
        return -1;
    }

    std::atomic<pid_t> toldPids_[capacity];
    std::atomic<int> told_{0};
    std::atomic<pid_t> collectedPids_[capacity];
    std::atomic<int> collectedStatuses_[capacity];
    std::atomic<int> collected_{0};
};

HostLog hostLog;

void collectEveryChild() {
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        hostLog.collected(pid, status);
}

void tellAndCollect(int, siginfo_t* info, void*) {
    const int saved = errno;
    hostLog.told(info->si_pid);
    collectEveryChild();
    errno = saved;
}

void tellOnly(int, siginfo_t* info, void*) {
    hostLog.told(info->si_pid);
}

void setChildAction(void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGCHLD, &action, nullptr), 0);
}

void setChildHandler(void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | flags;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGCHLD, &action, nullptr), 0);
}

sigset_t onlyChildSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    return set;
}

enum class HostThread { none, inSigwaitinfo, readingASignalfd };

// A host thread that takes SIGCHLD, with SIGCHLD blocked in every thread: in sigwaitinfo, or
// reading a signalfd. Each time, it collects every ended child with waitpid(-1, ...).
class ChildSignalThread {
  public:
    explicit ChildSignalThread(HostThread kind) {
        const sigset_t set = onlyChildSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        const int fd = kind == HostThread::readingASignalfd ? signalfd(-1, &set, SFD_CLOEXEC) : -1;
        thread_ = std::thread([this, fd, set] {
            while (!stopping_) {
                pid_t told = 0;
                if (fd >= 0) {
                    signalfd_siginfo info;
                    if (read(fd, &info, sizeof info) == sizeof info)
                        told = static_cast<pid_t>(info.ssi_pid);
                } else {
                    siginfo_t info;
                    if (sigwaitinfo(&set, &info) == SIGCHLD)
                        told = info.si_pid;
                }
                if (told != getpid()) // not the signal that stops the thread
                    hostLog.told(told);
                collectEveryChild();
            }
            if (fd >= 0)
                close(fd);
        });
    }
    ~ChildSignalThread() {
        stopping_ = true;
        pthread_kill(thread_.native_handle(), SIGCHLD);
        thread_.join();
        const sigset_t set = onlyChildSignals();
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }

  private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// What becomes of a child of the host's own when it ends.
enum class Fate {
    leftAZombie,        // for the host to collect when it likes
    reapedByTheKernel,  // at once, and no one is told
    reapedAndTold,      // ... and the host's handler is told, with the child's pid
    collectedByTheHost, // the host is told, with the child's pid, and collects it
};

// The ways hosts take SIGCHLD.
struct HostSetting {
    const char* name;
    void (*install)();
    HostThread thread;
    Fate fate;
};

const HostSetting hostSettings[] = {
    {"Default", [] { setChildAction(SIG_DFL); }, HostThread::none, Fate::leftAZombie},
    {"Ignored", [] { setChildAction(SIG_IGN); }, HostThread::none, Fate::reapedByTheKernel},
    {"AHandlerThatCollects", [] { setChildHandler(tellAndCollect, SA_RESTART); }, HostThread::none,
     Fate::collectedByTheHost},
    {"NoZombies", [] { setChildAction(SIG_DFL, SA_NOCLDWAIT); }, HostThread::none,
     Fate::reapedByTheKernel},
    {"NoZombiesWithAHandler", [] { setChildHandler(tellOnly, SA_NOCLDWAIT); }, HostThread::none,
     Fate::reapedAndTold},
    {"AThreadInSigwaitinfo", [] { setChildAction(SIG_DFL); }, HostThread::inSigwaitinfo,
     Fate::collectedByTheHost},
    {"AThreadReadingASignalfd", [] { setChildAction(SIG_DFL); }, HostThread::readingASignalfd,
     Fate::collectedByTheHost},
};

// gtest names a failing case's setting by this.
void PrintTo(const HostSetting& setting, std::ostream* out) {
    *out << setting.name;
}

struct sigaction childAction() {
    struct sigaction action {};
    sigaction(SIGCHLD, nullptr, &action);
    return action;
}

// Waits, within a bound, until done() holds; returns whether it did.
template <typename Condition> bool eventually(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class UnderAHost : public ::testing::TestWithParam<HostSetting> {
  protected:
    void SetUp() override {
        hostLog.clear();
        GetParam().install();
        if (GetParam().thread != HostThread::none)
            thread_ = std::make_unique<ChildSignalThread>(GetParam().thread);
        before_ = childAction();
    }
    void TearDown() override {
        const struct sigaction after = childAction();
        EXPECT_EQ(after.sa_handler, before_.sa_handler) << "the action for SIGCHLD changed";
        EXPECT_EQ(after.sa_flags & (SA_SIGINFO | SA_NOCLDWAIT),
                  before_.sa_flags & (SA_SIGINFO | SA_NOCLDWAIT));
        thread_.reset();
        setChildAction(SIG_DFL);
    }

    std::unique_ptr<ChildSignalThread> thread_;
    struct sigaction before_ {};
};

std::string statusList(const std::vector<int>& statuses) {
    std::string list;
    for (int status : statuses)
        list += (list.empty() ? "" : " ") + std::to_string(status);
    return list;
}

TEST_P(UnderAHost, EveryStatusIsTrue) {
    std::vector<int> statuses;
    for (int i = 0; i < 20; ++i)
        statuses.push_back(runCommand("exit 3"));
    EXPECT_EQ(statuses, std::vector<int>(20, 3 << 8)) << "statuses: " << statusList(statuses);
    EXPECT_EQ(runCommand("true"), 0);
    const int killed = runCommand("kill -TERM $$");
    EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGTERM) << killed;
}

// A child of the host's own that ends while a command runs: a command that lets it end and
// waits until it has (a zombie, or gone).
class HostChild {
  public:
    HostChild() {
        EXPECT_NE(mkdtemp(directory_), nullptr);
        fifo_ = std::string(directory_) + "/fifo";
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        pid_ = fork();
        if (pid_ == 0) {
            char byte;
            const int fd = open(fifo_.c_str(), O_RDONLY);
            _exit(fd >= 0 && read(fd, &byte, 1) == 1 ? 0 : 1);
        }
        EXPECT_GT(pid_, 0);
    }
    ~HostChild() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(fifo_.c_str());
        rmdir(directory_);
    }

    pid_t pid() const { return pid_; }
    std::string endingCommand() const {
        const std::string proc = "/proc/" + std::to_string(pid_);
        return "echo go > " + fifo_ + " && i=0 && while [ -e " + proc + " ] && [ \"$(cut -d' ' " +
               "-f3 " + proc + "/stat 2>/dev/null)\" != Z ] && [ $i -lt 100000 ]; do " +
               "i=$((i+1)); done";
    }

  private:
    char directory_[32] = "morvane-runner-XXXXXX";
    std::string fifo_;
    pid_t pid_ = -1;
};

// Whether, with no command running, the kernel reaps a child of this process as it ends.
// (QEMU's user mode does not pass SA_NOCLDWAIT on.)
bool kernelReapsAnEndedChild() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    return child > 0 && waitpid(child, nullptr, 0) < 0 && errno == ECHILD;
}

TEST_P(UnderAHost, ItsOwnChildThatEndsMeanwhileIsDealtWithAsItsSettingHasIt) {
    const HostSetting& host = GetParam();
    const HostChild child;
    ASSERT_EQ(runCommand(child.endingCommand()), 0);
    if (host.fate == Fate::reapedAndTold || host.fate == Fate::collectedByTheHost) {
        EXPECT_TRUE(eventually([&] { return hostLog.wasTold(child.pid()); }))
            << "the host never heard of its child, by its pid";
    }
    int status = -1;
    switch (host.fate) {
    case Fate::leftAZombie:
        EXPECT_EQ(waitpid(child.pid(), &status, WNOHANG), child.pid()) << "not left to the host";
        EXPECT_EQ(status, 0);
        break;
    case Fate::reapedByTheKernel:
    case Fate::reapedAndTold:
        if (!kernelReapsAnEndedChild())
            GTEST_SKIP() << "this kernel, or the emulator, does not reap the host's children";
        errno = 0;
        EXPECT_EQ(waitpid(child.pid(), nullptr, WNOHANG), -1) << "the child was left a zombie";
        EXPECT_EQ(errno, ECHILD);
        break;
    case Fate::collectedByTheHost:
        EXPECT_TRUE(eventually([&] { return hostLog.collectedStatus(child.pid(), status); }))
            << "the host never collected its child";
        EXPECT_EQ(status, 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(RunCommand, UnderAHost, ::testing::ValuesIn(hostSettings),
                         [](const ::testing::TestParamInfo<HostSetting>& setting) {
                             return std::string(setting.param.name);
                         });

// The mask of signals line (SigIgn, SigBlk) of a /proc status file, as a number.
unsigned long long signalLine(const std::string& file, const std::string& name) {
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stoull(line.substr(name.size() + 1), nullptr, 16);
    return 0;
}

bool inMask(unsigned long long mask, int signal) {
    return (mask >> (signal - 1)) & 1;
}

// Under a user-mode emulator the kernel does not see the program's own signal mask.
bool kernelSeesOurSignalMask() {
    sigset_t set, before;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &set, &before);
    const bool seen = inMask(signalLine("/proc/thread-self/status", "SigBlk"), SIGUSR2);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return seen;
}

TEST(RunCommand, HandlesSignalsAsSystemDoesWhileTheCommandRuns) {
    if (!kernelSeesOurSignalMask())
        GTEST_SKIP() << "signals are emulated here";
    char directory[] = "morvane-signals-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string self =
        "/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(gettid()) + "/status";
    const std::string host = std::string(directory) + "/host", shell = host + "-shell";
    // The command copies what the kernel shows of this thread, and of the shell itself.
    ASSERT_EQ(runCommand("cat " + self + " > " + host + " && cat /proc/self/status > " + shell), 0);
    const unsigned long long hostIgnored = signalLine(host, "SigIgn");
    EXPECT_TRUE(inMask(hostIgnored, SIGINT) && inMask(hostIgnored, SIGQUIT))
        << "the host does not ignore SIGINT and SIGQUIT while the command runs";
    EXPECT_TRUE(inMask(signalLine(host, "SigBlk"), SIGCHLD))
        << "SIGCHLD is not blocked while the command runs";
    // The command gets them as the host had them before, as system() passes them on.
    EXPECT_FALSE(inMask(signalLine(shell, "SigIgn"), SIGINT));
    EXPECT_FALSE(inMask(signalLine(shell, "SigBlk"), SIGCHLD));
    // And the host has them back afterwards.
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);
    EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGCHLD));
    std::remove(host.c_str());
    std::remove(shell.c_str());
    rmdir(directory);
}

} // namespace

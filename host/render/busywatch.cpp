#include "busywatch.h"

#include <csignal>

namespace {

// Long enough that a key handled at once never shows the mark, short enough that a person
// sees it before wondering.
constexpr auto firstShow = std::chrono::milliseconds(300);

} // namespace

BusyWatch::BusyWatch(std::function<void(int seconds)> show)
    : show_(std::move(show)), due_(since_ + firstShow) {
    // The thread inherits the signal mask of the thread that makes it: blocking every signal
    // here, before it starts, leaves no moment in which it could take one.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        thread_ = std::thread([this] { watch(); });
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BusyWatch::~BusyWatch() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void BusyWatch::waiting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_ = true;
}

void BusyWatch::working() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = false;
        since_ = Clock::now();
        due_ = since_ + firstShow;
    }
    changed_.notify_one();
}

void BusyWatch::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (waiting_) {
            changed_.wait(lock);
            continue;
        }
        if (Clock::now() < due_) {
            changed_.wait_until(lock, due_);
            continue;
        }
        const auto busy = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - since_);
        // Called with the lock held: waiting() cannot return while the mark is being drawn.
        show_(static_cast<int>(busy.count()));
        due_ = since_ + busy + std::chrono::seconds(1);
    }
}

#pragma once
// Tells, from a thread of its own, when the program has not asked for a key for a moment. The
// plug-in runs its commands on the one thread that reads keys, and waits for each to end, so
// only another thread can say meanwhile that the screen is busy.
//
// The thread blocks every signal, so the plug-in, its commands and the handlers that restore
// the terminal see signals as in a program of one thread; it sends none and shares no state
// with the plug-in.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class BusyWatch {
  public:
    // show(seconds) is called on the watching thread a moment after working(), then once a
    // second, with the whole seconds since working(), until waiting() is called.
    explicit BusyWatch(std::function<void(int seconds)> show);
    ~BusyWatch();
    BusyWatch(const BusyWatch&) = delete;
    BusyWatch& operator=(const BusyWatch&) = delete;

    // A key is about to be asked for. Once this returns, show is not running and is not called
    // again before working(), so the caller may draw.
    void waiting();
    // A key was taken: the program is busy with it from now on.
    void working();

  private:
    using Clock = std::chrono::steady_clock;
    void watch();

    std::function<void(int)> show_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool stopping_ = false;
    Clock::time_point since_ = Clock::now();
    Clock::time_point due_;
    std::thread thread_;
};

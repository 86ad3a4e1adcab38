#pragma once
// A modal loop: it exists while a window's exec runs, and hands the keys to the window until
// it is ended. Loops nest: a window opened from a key handler runs its own loop inside.

#include <functional>

#include "erckey.h"

class eWidget;

class ModalLoop {
  public:
    // The results the toolkit itself ends loops with; close may end one with any other code.
    enum Result : int { accepted = 0, cancelled = -1 };

    // A loop for window, whose keys go to handleKey.
    ModalLoop(const eWidget& window, const std::function<void(const eRCKey&)>& handleKey);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // Runs until the loop is ended, or no key will come again (cancelled). A window whose loop
    // already runs further out cannot run a second one: that gives cancelled at once.
    int run();

    // Ends the loop that runs for window, if one does, with result. From a key handler, the
    // loop ends when the handler returns.
    static void finish(const eWidget& window, int result);

    // Whether at most one loop runs now: ending it ends the last wait for a key, so closing its
    // window quits.
    static bool endingOneEndsAll();

  private:
    const eWidget& window_;
    std::function<void(const eRCKey&)> handleKey_;
    ModalLoop* enclosing_;
    bool ended_ = false;
    int result_ = accepted;

    static ModalLoop* innermost;
};

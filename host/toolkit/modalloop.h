#pragma once
// A modal loop: it exists while a window's exec runs, and hands the keys to the window until
// it is ended. Loops nest: a window opened from a key handler runs its own loop inside.

class eWidget;

class ModalLoop {
  public:
    // The results the toolkit itself ends loops with; close may end one with any other code.
    enum Result : int { accepted = 0, cancelled = -1 };

    explicit ModalLoop(eWidget& window);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // Runs until the loop is ended, or no key will come again (cancelled). A window whose loop
    // already runs further out cannot run a second one: that gives cancelled at once.
    int run();

    // Ends the loop that runs for window, if one does, with result. From a key handler, the
    // loop ends when the handler returns.
    static void end(const eWidget& window, int result);

  private:
    eWidget& window;
    ModalLoop* enclosing;
    bool ended = false;
    int result = accepted;

    static ModalLoop* innermost;
};

/*
 * Keeps nested modal loops as a stack linked through enclosing_, with innermost at the top. A loop
 * pushes itself when it is built and pops itself when it is destroyed, so loops must end in the
 * reverse order of their creation.
 */
#include "modalloop.h"

#include "desktop.h"

ModalLoop* ModalLoop::innermost = nullptr;

ModalLoop::ModalLoop(const eWidget& window, const std::function<void(const eRCKey&)>& handleKey)
    : window_(window), handleKey_(handleKey), enclosing_(innermost) {
    innermost = this;
}

ModalLoop::~ModalLoop() {
    innermost = enclosing_;
}

int ModalLoop::run() {
    for (const ModalLoop* outer = enclosing_; outer; outer = outer->enclosing_)
        if (&outer->window_ == &window_)
            return cancelled;
    while (!ended_) {
        const auto key = Desktop::instance().waitForKey(window_);
        if (!key)
            return cancelled;
        handleKey_(*key);
    }
    return result_;
}

void ModalLoop::finish(const eWidget& window, int result) {
    for (ModalLoop* loop = innermost; loop; loop = loop->enclosing_)
        if (&loop->window_ == &window) {
            // The flag is only read between keys, so the loop ends after the current handler
            // returns.
            loop->ended_ = true;
            loop->result_ = result;
            return;
        }
}

bool ModalLoop::endingOneEndsAll() {
    return !innermost || !innermost->enclosing_;
}

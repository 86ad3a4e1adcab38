#include "modalloop.h"

#include "desktop.h"
#include "ewidget.h"

ModalLoop* ModalLoop::innermost = nullptr;

ModalLoop::ModalLoop(eWidget& window) : window(window), enclosing(innermost) {
    innermost = this;
}

ModalLoop::~ModalLoop() {
    innermost = enclosing;
}

int ModalLoop::run() {
    for (const ModalLoop* outer = enclosing; outer; outer = outer->enclosing)
        if (&outer->window == &window)
            return cancelled;
    while (!ended) {
        const auto key = Desktop::instance().waitForKey(window);
        if (!key)
            return cancelled;
        window.keyDown(*key);
    }
    return result;
}

void ModalLoop::end(const eWidget& window, int result) {
    for (ModalLoop* loop = innermost; loop; loop = loop->enclosing)
        if (&loop->window == &window) {
            loop->ended = true;
            loop->result = result;
            return;
        }
}

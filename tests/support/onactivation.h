#pragma once
// Runs a function each time a button is activated, for as long as it lives. It is connected
// through SigC::slot from an object and a member function, as the plug-in connects its actions,
// so the tests take the same road with the libsigc++ 3 layer and with libsigc++ 1.2, which makes
// no slot of a lambda.

#include <functional>
#include <utility>

#include "ebutton.h"

class OnActivation : public SigC::Object {
  public:
    OnActivation(eButton& button, std::function<void()> action) : action_(std::move(action)) {
        button.selected.connect(SigC::slot(*this, &OnActivation::run));
    }

  private:
    void run() { action_(); }

    std::function<void()> action_;
};

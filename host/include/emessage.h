#pragma once
// A modal message box centred on the screen; ok or exit closes it.

#include "ewindow.h"

class eMessageBox : public eWindow {
  public:
    // flags: iconError (128) marks an error box, btOK (1) gives it an OK button;
    // defaultButton and timeout (0: none) are kept as given.
    eMessageBox(const eString& message, const eString& caption, int flags, int defaultButton,
                int timeout);

    static constexpr int btOK = 1;
    static constexpr int iconError = 128;

    const eString& getMessage() const { return message_; }
    int getFlags() const { return flags_; }
    int getDefaultButton() const { return defaultButton_; }
    int getTimeout() const { return timeout_; }

    bool keyDown(const eRCKey& key) override;

  private:
    eString message_;
    int flags_;
    int defaultButton_;
    int timeout_;
};

#pragma once
// A modal message box centred on the screen; ok or exit closes it.

#include <ewindow.h>

class eMessageBox : public eWindow {
  public:
    // flags: 128 marks an error box, 1 gives it an OK button; defaultButton and timeout select
    // nothing in this toolkit.
    eMessageBox(const eString& message, const eString& caption, int flags, int defaultButton,
                int timeout);

    virtual bool keyDown(const eRCKey& key);

    class Private;

  private:
    Private* d_;
};

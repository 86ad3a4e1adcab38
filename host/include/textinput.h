#pragma once
// A one-line text input field.

#include <elabel.h>

class eTextInputFieldHelpWidget;

class eTextInputField : public eWidget {
  public:
    eTextInputField(eWidget* parent, eLabel* descr = 0, eTextInputFieldHelpWidget* help = 0,
                    const char* deco = "eInput");

    // How many characters the field shows at once; the text itself may be longer.
    void setVisibleChars(int count);

    // Typed text and backspace edit the text.
    virtual bool keyDown(const eRCKey& key);

    class Private;

  private:
    Private* d_;
};

#include "textinput.h"

#include "text.h"
#include "tracedwidget.h"

eTextInputField::eTextInputField(eWidget* parent, eLabel* descr, eTextInputFieldHelpWidget* help,
                                 const char* deco)
    : eWidget(parent, 1), descr_(descr) {
    const CallTrace call(CallTrace::Construction{}, getId(), "eTextInputField",
                         tracedWidget(parent), tracedWidget(descr), static_cast<const void*>(help),
                         deco);
}

void eTextInputField::setVisibleChars(int count) {
    const CallTrace call(getId(), "setVisibleChars", count);
    visibleChars_ = count;
}

bool eTextInputField::keyDown(const eRCKey& key) {
    switch (key.code) {
    case eKeyCode::text:
        // The field holds one line of text: a line feed would split it, a NUL would end it
        // early for whoever reads it as a C string.
        for (char c : key.text)
            if (c != '\n' && c != '\0')
                text_ += c;
        return true;
    case eKeyCode::backspace:
        // The last character goes: a whole UTF-8 sequence, or a single byte that is not one.
        if (!text_.empty())
            text_.erase(text::characterStart(text_, text_.size()));
        return true;
    default:
        return false;
    }
}

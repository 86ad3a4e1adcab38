#include "textinput.h"

#include "erckey.h"
#include "text.h"
#include "tracedwidget.h"

eTextInputField::eTextInputField(eWidget* parent, eLabel* descr, eTextInputFieldHelpWidget* help,
                                 const char* deco)
    : eWidget(parent, 1), descr_(descr), visibleChars_(20) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eTextInputField",
                         tracedWidget(parent), tracedWidget(descr), static_cast<const void*>(help),
                         deco);
}

void eTextInputField::setVisibleChars(int count) {
    const CallTrace call(WidgetView::id(*this), "setVisibleChars", count);
    visibleChars_ = count;
}

bool eTextInputField::keyDown(const eRCKey& key) {
    eString edited = getText();
    switch (key.code) {
    case eKeyCode::text:
        // The field holds one line of text: a line feed would split it, a NUL would end it
        // early for whoever reads it as a C string.
        for (char c : key.text)
            if (c != '\n' && c != '\0')
                edited += c;
        break;
    case eKeyCode::backspace:
        // The last character goes: a whole UTF-8 sequence, or a single byte that is not one.
        if (!edited.empty())
            edited.erase(text::characterStart(edited, edited.size()));
        break;
    default:
        return false;
    }
    // Keys arrive inside exec, where the toolkit's own calls are not traced.
    setText(edited);
    return true;
}

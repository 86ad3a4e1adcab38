#include "textinput.h"

#include "keytable.h"
#include "text.h"
#include "widgetstate.h"

// An input field's own state: how many characters it shows at once.
class eTextInputField::Private : public WidgetKind {
  public:
    explicit Private(eTextInputField& field) : field_(field) {}

    void setVisibleChars(int count) { visibleChars_ = count; }
    eTextInputField& field() const { return field_; }

    void describe(render::Widget& model, render::Lists) const override {
        model.kind = render::Widget::Kind::inputField;
        model.visibleChars = visibleChars_;
    }
    bool takesKey(eKeyCode key) const override;
    void addKeyHints(render::KeyHints& hints) const override;
    std::string focusName() const override { return "the text field"; }

  private:
    eTextInputField& field_;
    int visibleChars_ = 20;
};

namespace {

using Private = eTextInputField::Private;

// The field holds one line of text: a line feed would split it, a NUL would end it early for
// whoever reads it as a C string.
void typeText(Private& field, const eRCKey& key) {
    eString edited = field.field().getText();
    for (char c : key.text)
        if (c != '\n' && c != '\0')
            edited += c;
    field.field().setText(edited);
}

// The last character goes: a whole UTF-8 sequence, or a single byte that is not one.
void eraseLastCharacter(Private& field, const eRCKey&) {
    eString edited = field.field().getText();
    if (!edited.empty())
        edited.erase(text::characterStart(edited, edited.size()));
    field.field().setText(edited);
}

const KeyRule<Private> fieldKeys[] = {
    {eKeyCode::text, KeyGroup::widget, keytable::always, typeText,
     [](const Private&, eKeyCode) -> std::string { return "type"; }},
    {eKeyCode::backspace, KeyGroup::widget, keytable::always, eraseLastCharacter,
     [](const Private&, eKeyCode) -> std::string { return "erase"; }},
};

} // namespace

bool eTextInputField::Private::takesKey(eKeyCode key) const {
    return keytable::acts(fieldKeys, *this, key);
}

void eTextInputField::Private::addKeyHints(render::KeyHints& hints) const {
    keytable::addHints(fieldKeys, *this, KeyGroup::widget, hints.widget);
}

eTextInputField::eTextInputField(eWidget* parent, eLabel* descr, eTextInputFieldHelpWidget* help,
                                 const char* deco)
    : eWidget(parent, 1), d_(new Private(*this)) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eTextInputField",
                         WidgetState::traced(parent), WidgetState::traced(descr),
                         static_cast<const void*>(help), deco);
}

void eTextInputField::setVisibleChars(int count) {
    const CallTrace call(WidgetState::of(*this).id(), "setVisibleChars", count);
    d_->setVisibleChars(count);
}

// Keys arrive inside exec, where the toolkit's own calls, such as setText, are not traced.
bool eTextInputField::keyDown(const eRCKey& key) {
    return keytable::press(fieldKeys, *d_, key, KeyGroup::widget);
}

#include "elabel.h"

#include "widgetstate.h"

// A label holds nothing of its own: it is a widget of the label kind.
class eLabel::Private : public WidgetKind {
  public:
    void describe(render::Widget& model, render::Lists) const override {
        model.kind = render::Widget::Kind::label;
    }
};

eLabel::eLabel(eWidget* parent, int flags, int takefocus, const char* deco)
    : eWidget(parent, takefocus), d_(new Private) {
    WidgetState::of(*this).adopt(std::unique_ptr<WidgetKind>(d_));
    const CallTrace call(CallTrace::Construction{}, WidgetState::of(*this).id(), "eLabel",
                         WidgetState::traced(parent), flags, takefocus, deco);
}

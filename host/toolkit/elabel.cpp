#include "elabel.h"

#include "tracedwidget.h"

eLabel::eLabel(eWidget* parent, int flags, int takefocus, const char* deco)
    : eWidget(parent, takefocus) {
    const CallTrace call(CallTrace::Construction{}, WidgetView::id(*this), "eLabel",
                         tracedWidget(parent), flags, takefocus, deco);
}

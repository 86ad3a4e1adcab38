#pragma once
// A widget as a call trace argument: its id, or null.

#include "calltrace.h"
#include "widgetview.h"

inline traced::Widget tracedWidget(const eWidget* widget) {
    return traced::Widget{widget ? WidgetView::id(*widget) : 0};
}

#pragma once
// A widget as a call trace argument: its id, or null.

#include "calltrace.h"
#include "ewidget.h"

inline traced::Widget tracedWidget(const eWidget* widget) {
    return traced::Widget{widget ? widget->getId() : 0};
}

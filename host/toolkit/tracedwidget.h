#pragma once
// Widgets as the call trace names them.

#include "calltrace.h"
#include "elistbox.h"

inline traced::Widget tracedWidget(const eWidget* widget) {
    return traced::Widget{widget ? widget->getId() : 0};
}

// The id that calls on a list are traced with: its owner's for an embedded list, whose calls
// the plug-in makes through its owner.
inline int tracedId(const eListBoxBase& list) {
    return list.getOwner() ? list.getOwner()->getId() : list.getId();
}

/*
 * Declares a widget whose state is kept behind an opaque Private pointer.
 */
#pragma once

#include <ewidget.h>

class eLabel : public eWidget {
  public:
    eLabel(eWidget* parent, int flags = 0, int takefocus = 0, const char* deco = "eLabel");

    class Private;

  private:
    Private* d_;
};

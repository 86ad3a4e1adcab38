#pragma once
// The active skin: named integer values such as "fontsize".

#include <estring.h>

class eSkin {
  public:
    static eSkin* getActive();
    // The skin's value for name, or defaultValue when the skin has none.
    int queryValue(const eString& name, int defaultValue) const;
};

#pragma once
// What the screen model reads of an open combo box list, a window of the toolkit's own.

#include <cstddef>
#include <optional>

class eListBoxBase;
class eWidget;

struct DropDownView {
    const eListBoxBase* list;
    std::size_t cursor; // the entry ok would make current
};

// The list and cursor of window if it is an open combo box list, otherwise nothing.
std::optional<DropDownView> dropDownView(const eWidget& window);

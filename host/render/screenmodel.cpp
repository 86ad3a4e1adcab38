#include "screenmodel.h"

#include <algorithm>

namespace render {

Rows visibleRows(std::size_t entries, std::size_t marked, std::size_t capacity) {
    if (entries <= capacity)
        return {0, entries};
    // The marked row is kept in view by scrolling just far enough to make it the last one.
    const std::size_t first = marked < capacity || marked >= entries ? 0 : marked - capacity + 1;
    return {first, capacity};
}

std::size_t mostRowsShown(const Rect& rect) {
    return static_cast<std::size_t>(std::max(rect.height, 1));
}

} // namespace render

#pragma once
// The skin's defaults, and the toolkit's own reading and setting of the active skin.

namespace skin {

// The value that sets the font size, in pixels, and its size when the skin sets none.
constexpr const char* fontSizeName = "fontsize";
constexpr int defaultFontSize = 20;

// The active skin's font size, and setting it, as the host does before a plug-in runs.
int fontSize();
void setFontSize(int size);

} // namespace skin

#pragma once
// The box's screen, in pixels.

namespace geometry {

constexpr int screenWidth = 720;
constexpr int screenHeight = 576;
// A top-level window's title bar, above its client area.
constexpr int titleBarHeight = 30;

} // namespace geometry

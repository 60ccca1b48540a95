#pragma once
// Room for the frame a window manager puts round a window with a title bar, before any
// such frame has been seen: thin borders and a title bar, in pixels.
namespace rt {

inline constexpr int kUsualFrameWidthPx = 16;
inline constexpr int kUsualFrameHeightPx = 40;

}  // namespace rt

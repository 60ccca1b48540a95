#pragma once
// Positions and sizes are twips, as the game's layout figures are written. The design
// assumes 96 dots per inch: 15 twips per pixel of the design in both directions, so a
// 32 x 32 pixel ball picture is 480 x 480 twips.
//
// On the screen a window is laid out at the layout scale: 1, or less where the game's
// largest window would not fit the screen at the desktop's own scale (DesktopScale.h).
// Twips stay the design's at any scale; only their pixels on the screen (Qt's device
// independent pixels) shrink.
#include <cmath>

namespace rt {

inline constexpr int kTwipsPerPixel = 15;

double LayoutScale();
void SetLayoutScale(double scale);

// Twips to whole pixels of the screen, rounded to the nearest pixel; across and down alike.
inline int Px(double twips) { return static_cast<int>(std::lround(twips * LayoutScale() / kTwipsPerPixel)); }
// Pixels of the screen to twips.
inline double Twips(double px) { return px * kTwipsPerPixel / LayoutScale(); }

}  // namespace rt

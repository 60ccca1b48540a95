#include "runtime/DesktopScale.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A scale no window would be usable at: below it the desktop's own is kept.
constexpr double kSmallestScale = 0.1;

}  // namespace

double FittingScale(double desktopScale, const QList<QSize>& windows, QSize frame, QSize available) {
  const QSize room = available - frame;
  double scale = desktopScale;
  for (const QSize& window : windows) {
    if (window.isEmpty()) continue;
    scale = std::min({scale, double(room.width()) / window.width(), double(room.height()) / window.height()});
  }
  if (scale >= desktopScale) return desktopScale;
  const double hundredths = std::floor(scale * 100) / 100;
  return hundredths < kSmallestScale ? desktopScale : hundredths;
}

}  // namespace rt

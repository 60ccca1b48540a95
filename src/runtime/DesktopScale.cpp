#include "runtime/DesktopScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "runtime/Twips.h"
#include "runtime/WindowFrame.h"

namespace rt {

namespace {

double layoutScale = 1;

// A scale no window would be usable at: below it the windows keep their size.
constexpr double kSmallestScale = 0.1;

// The factor of its own the user gave Qt's scale, 1 when none.
double UsersScaleFactor() {
  bool ok = false;
  const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && factor > 0 ? factor : 1;
}

}  // namespace

double LayoutScale() { return layoutScale; }
void SetLayoutScale(double scale) { layoutScale = scale; }

double FittingLayoutScale(const QList<QSize>& windows, QSize frame, QSize available) {
  const QSize room = available - frame;
  double scale = 1;
  for (const QSize& window : windows) {
    if (window.isEmpty()) continue;
    scale = std::min({scale, double(room.width()) / window.width(), double(room.height()) / window.height()});
  }
  if (scale >= 1) return 1;
  const double hundredths = std::floor(scale * 100) / 100;
  return hundredths < kSmallestScale ? 1 : hundredths;
}

// A window manager draws its frames at the desktop's scale, not at the factor the user
// gave Qt: in Qt's pixels the frame is smaller by that factor.
void FitLayoutToScreen(const QList<QSize>& windows) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const double framesScale = 1 / UsersScaleFactor();
  const QSize frame(std::lround(kUsualFrameWidthPx * framesScale), std::lround(kUsualFrameHeightPx * framesScale));
  SetLayoutScale(FittingLayoutScale(windows, frame, screen->availableGeometry().size()));
}

}  // namespace rt

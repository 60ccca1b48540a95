#pragma once
// The scale the program's windows are drawn at. The windows have fixed sizes: one that
// the desktop's scale makes larger than the screen cannot be seen or used whole. The
// program then draws every window at the largest scale at which each of them fits.
#include <QList>
#include <QSize>

namespace rt {

// The scale to draw at: desktopScale when every window fits the available area at it, else
// the largest scale at which each fits, rounded down to hundredths (below 1 where need be).
// windows: client areas with their menu bars at a scale of 1; frame: the room the window
// manager's frame takes round each; available: the screen's area for windows. Frame and
// area are in the screen's own pixels.
double FittingScale(double desktopScale, const QList<QSize>& windows, QSize frame, QSize available);

}  // namespace rt

#pragma once
// The scale the program's windows are laid out at. The windows have fixed sizes: one that
// the desktop's scale makes larger than the screen cannot be seen or used whole. The
// program then lays every window out smaller, at the largest scale at which each fits.
#include <QList>
#include <QSize>

namespace rt {

// The layout scale at which every window fits the available area: 1 when they fit as they
// are, else less, rounded down to hundredths. windows: client areas with their menu bars as
// designed; frame: the room the window manager's frame takes round each; available: the
// screen's area for windows. All in the screen's pixels (Qt's device independent pixels).
double FittingLayoutScale(const QList<QSize>& windows, QSize frame, QSize available);

// Sets the layout scale (Twips.h) at which the windows fit the primary screen, the frame a
// window manager draws at the desktop's own scale round each. Before any window is made.
void FitLayoutToScreen(const QList<QSize>& windows);

}  // namespace rt

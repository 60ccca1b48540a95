#pragma once
// The desktop's taskbar lists the program's main window only: the title picture, the
// tutorial, the options and the message boxes belong to it and get no entry of their own.
class QWindow;

namespace rt {

// Asks the window manager to leave the window out of the taskbar and the pager. Needs
// the window's native window, not yet mapped: the window manager reads the wish when the
// window shows and drops it when the window is hidden. Nothing on a platform other than X11.
void KeepOutOfTaskbar(QWindow* window);

}  // namespace rt

#pragma once
// The desktop's taskbar lists the program's main window only: the title picture, the
// tutorial, the options and the message boxes belong to it and get no entry of their own.
class QWindow;

namespace rt {

// Asks the window manager to leave the window out of the taskbar and the pager: before the
// window shows, by a wish the window manager reads when it shows (and drops when it is
// hidden); once it shows, by a request to the window manager. Nothing on a platform other
// than X11.
void KeepOutOfTaskbar(QWindow* window);

}  // namespace rt

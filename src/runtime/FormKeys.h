#pragma once
// How key presses reach the game's windows: Enter presses the default button, Escape
// the cancel button, and with key preview Form_KeyDown sees a key before the focused
// control.
//
// Keys read after the focus moved. A key is typed for the window that has the focus,
// but read only when the program gets to it: after a handler that waited (a modal
// window, a blocking wait of Blocking.h, which posts the input it held back to the
// widget it was meant for), and the window system tells which window took the focus
// from one just hidden only after the keys typed before. The rule: a key press read
// for a window that has lost the focus since it was typed goes, once the handlers
// before it have run, to the window that has the focus then: an open modal window,
// else the active window, else the window last active that is still shown; there to
// its focused control, shortcuts first, as a key typed there. While a modal window
// that was answered is returning to its caller, such keys wait until it has returned.
namespace rt {

class Form;

// Puts the key delivery above in place for every form; once per run.
void InstallFormKeys();

// The form became the program's active window; the form is gone.
void NoteKeyWindow(Form* form);
void ForgetKeyWindow(Form* form);

// A modal window was told to end: keys for a window without the focus wait until its
// event loop has returned to its caller, which ModalLoopReturned says (held: this loop
// was told to end). The keys that waited then go on, once no such loop is left.
void HoldKeysUntilModalLoopReturns();
void ModalLoopReturned(bool held);

}  // namespace rt

#pragma once
// The program's run, from its first window to the end of the process, and what must
// still happen at that end.
#include <functional>

namespace rt {

// For main(): installs the end-request handling (session end, SIGTERM, SIGHUP,
// SIGINT), runs start (which loads and shows the first window) under the error
// box, then the event loop until the last window is unloaded. Returns the exit code.
int RunProgram(const std::function<void()>& start);

// Ends the process at once with the given exit code: no further handler of any
// window runs and nothing is cleaned up but what AtProcessEnd asks for. Files written
// before are complete, as the program closes each file when it has written it.
[[noreturn]] void EndProcess(int exitCode = 0);

// Test seam (Seams.h): while an ender is set, EndProcess hands it the exit code first;
// the process ends when the ender returns.
void SetProcessEnder(std::function<void(int exitCode)> ender);

// Has action run once however the process ends while it can still run code: through
// EndProcess, the return from main, or exit(). Asking twice for one action is asking once.
void AtProcessEnd(void (*action)());

// The save of a close, for the end that comes with no close request: when the X11
// display goes away (a session logged off, a display manager restarted, a remote
// desktop closed), Qt ends the program through exit() at once, past every window's
// close. Armed, the save runs then, once, before exit() destroys anything the save
// uses; not when a close save has disarmed it, not while a file is being written (it
// would write over it), and only in the program's run (RunProgram), not where a window
// is loaded without one. The process then ends as Qt meant it to.
void ArmExitSave(std::function<void()> save);
// A close save runs: the exit save must not run after it.
void DisarmExitSave();

}  // namespace rt

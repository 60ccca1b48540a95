#pragma once
// The end of the program on an unhandled runtime error, and the way every event
// handler is run so that such an error reaches that end instead of unwinding
// through Qt's event loop.
#include <QString>
#include <functional>

#include "runtime/RuntimeError.h"

class QObject;

namespace rt {

// Runs an event handler; a runtime error it leaves unhandled shows the runtime error
// box (titled with the application title) and ends the program with exit code 1.
// Every handler the runtime calls goes through here. During a blocking wait the
// handler is held and runs afterwards (dropped when its context object is gone by then).
void RunHandler(const std::function<void()>& handler, const QObject* context = nullptr);

}  // namespace rt

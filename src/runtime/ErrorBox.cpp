#include "runtime/ErrorBox.h"

#include "runtime/App.h"
#include "runtime/Blocking.h"
#include "runtime/Form.h"
#include "runtime/MsgBox.h"
#include "runtime/RunLoop.h"
#include "runtime/Screen.h"

namespace rt {

namespace {

constexpr int kErrorExitCode = 1;

// "Laufzeitfehler 'N':", a line break, the description.
QString RuntimeErrorText(const RuntimeError& error) {
  return QStringLiteral("Laufzeitfehler '%1':\n%2").arg(error.Number()).arg(error.Description());
}

// Shows the runtime error box (titled with the application title) and ends the process
// with exit code 1. No handler runs afterwards.
[[noreturn]] void ShowRuntimeError(const RuntimeError& error) {
  static bool showing = false;
  if (!showing) {
    showing = true;
    Screen::SetMousePointer(kPointerDefault);
    MsgBox(RuntimeErrorText(error), kOkOnly | kStopSign, App().Title);
  }
  EndProcess(kErrorExitCode);
}

}  // namespace

void RunHandler(const std::function<void()>& handler, const QObject* context) {
  if (Blocked()) {
    WhenUnblocked([handler] { RunHandler(handler); }, context);
    return;
  }
  try {
    handler();
  } catch (const RuntimeError& error) {
    ShowRuntimeError(error);
  } catch (const std::exception&) {
    ShowRuntimeError(RuntimeError(ErrInternal));
  }
}

}  // namespace rt

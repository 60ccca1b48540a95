#include "runtime/RunLoop.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "runtime/ErrorBox.h"
#include "runtime/FileIo.h"
#include "runtime/Form.h"
#include "runtime/Seams.h"

namespace rt {

namespace {

Seam<std::function<void(int)>> ender;

// Made before main(), so exit() destroys them only after it has run the hooks, which
// are registered later.
std::vector<void (*)()> endActions;
std::function<void()> exitSave;
bool programRunning = false;

void RunEndActions() {
  while (!endActions.empty()) {
    void (*action)() = endActions.back();
    endActions.pop_back();
    action();
  }
}

void RunExitSave() {
  if (programRunning && exitSave && !FileWriteRunning()) std::exchange(exitSave, {})();
}

}  // namespace

int RunProgram(const std::function<void()>& start) {
  InstallEndRequestHandlers();
  programRunning = true;
  QApplication::setQuitOnLastWindowClosed(false);
  RunHandler(start);
  if (Form::LoadedForms().isEmpty()) return 0;
  SetQuitWhenNoWindowShown(true);
  return QApplication::exec();
}

void EndProcess(int exitCode) {
  RunEndActions();
  std::fflush(nullptr);
  if (ender.Replaced()) ender.Replacement()(exitCode);
  std::_Exit(exitCode);
}

void SetProcessEnder(std::function<void(int exitCode)> replacement) { ender.Set(std::move(replacement)); }

void AtProcessEnd(void (*action)()) {
  if (std::find(endActions.begin(), endActions.end(), action) != endActions.end()) return;
  [[maybe_unused]] static const bool registered = std::atexit(RunEndActions) == 0;
  endActions.push_back(action);
}

void ArmExitSave(std::function<void()> save) {
  // Registered at the first arming, after everything the save uses was made, so that
  // exit() runs the save before it destroys any of it.
  [[maybe_unused]] static const bool registered = std::atexit(RunExitSave) == 0;
  exitSave = std::move(save);
}

void DisarmExitSave() { exitSave = {}; }

}  // namespace rt

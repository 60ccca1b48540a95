#include "runtime/ModalShowing.h"

#include <QWindow>

#include "runtime/Form.h"

namespace rt {

namespace {

// How many modal windows of the program are showing, one inside the other.
int& ModalsShowing() {
  static int count = 0;
  return count;
}

}  // namespace

ModalShowing::ModalShowing() {
  if (++ModalsShowing() == 1) ApplyToAll();
}

ModalShowing::~ModalShowing() {
  if (--ModalsShowing() == 0) ApplyToAll();
}

bool ModalShowing::Any() { return ModalsShowing() > 0; }

Form* ModalShowing::Owner() {
  for (Form* form : Form::LoadedForms())
    if (form->staysOnTop_ && form->isVisible()) return form;
  return nullptr;
}

void ModalShowing::ApplyToAll() {
  for (Form* form : Form::LoadedForms()) form->ApplyStaysOnTop();
}

void Form::SetStaysOnTop(bool on) {
  staysOnTop_ = on;
  ApplyStaysOnTop();
}

Qt::WindowFlags Form::WithStaysOnTop(Qt::WindowFlags flags) const {
  return flags.setFlag(Qt::WindowStaysOnTopHint, staysOnTop_ && !ModalShowing::Any());
}

void Form::ApplyStaysOnTop() {
  const Qt::WindowFlags flags = WithStaysOnTop(windowFlags());
  if (flags == windowFlags()) return;
  // A window already on the screen takes the change where it stands: changing the
  // widget's own flags would hide it and show it anew.
  if (QWindow* window = windowHandle()) {
    overrideWindowFlags(flags);
    window->setFlags(flags);
    return;
  }
  setWindowFlags(flags);
}

}  // namespace rt

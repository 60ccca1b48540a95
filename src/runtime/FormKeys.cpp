#include "runtime/FormKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/Keys.h"

namespace rt {

namespace {

// The forms in the order they last became the active window, the latest last.
QList<QPointer<Form>>& ActivationOrder() {
  static QList<QPointer<Form>> forms;
  return forms;
}

// Modal windows told to end whose event loop has not yet returned to their caller.
int& ModalLoopsEnding() {
  static int loops = 0;
  return loops;
}

// Keys that reached a window after it lost the focus, held while a modal window that was
// answered meanwhile returns to its caller.
std::vector<std::shared_ptr<QKeyEvent>>& RedirectedKeys() {
  static std::vector<std::shared_ptr<QKeyEvent>> keys;
  return keys;
}

// The window the keyboard's keys go to now: an open modal window, else the active
// window, else the window last active that is still shown.
QWidget* KeyWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible()) return active;
  const QList<QPointer<Form>>& order = ActivationOrder();
  for (auto it = order.crbegin(); it != order.crend(); ++it)
    if (*it && (*it)->IsLoaded() && (*it)->isVisible()) return *it;
  return nullptr;
}

// Hands a key to the window that has the focus now, as the window system hands it a
// key typed there: to its focused control, shortcuts first.
void DeliverToKeyWindow(const QKeyEvent& key) {
  QWidget* window = KeyWindow();
  if (!window) return;
  if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
  QWidget* receiver = window->focusWidget() ? window->focusWidget() : window;
  std::unique_ptr<QEvent> copy(key.clone());
  QApplication::sendEvent(receiver, copy.get());
}

void ReleaseRedirectedKeys() {
  if (ModalLoopsEnding() > 0) return;
  for (std::shared_ptr<QKeyEvent>& key : std::exchange(RedirectedKeys(), {}))
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [key] { DeliverToKeyWindow(*key); }, Qt::QueuedConnection);
}

// A key read for a window that has lost the focus since it was typed goes, once the
// handlers before it have run, to the window that has the focus then.
void RedirectKey(const QKeyEvent& key) {
  RedirectedKeys().push_back(std::shared_ptr<QKeyEvent>(static_cast<QKeyEvent*>(key.clone())));
  ReleaseRedirectedKeys();
}

}  // namespace

// Delivers key presses to the forms: Enter and Escape to the default and cancel
// buttons, and the rest to Form_KeyDown (with key preview, before the focused control).
// A press read for a window that has lost the focus since it was typed goes on to the
// window that has it.
class FormKeyFilter : public QObject {
 public:
  explicit FormKeyFilter(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool first = IsFirstReceiver(event, widget);
    // Noted again after the handlers: one of them may have run an event loop meanwhile.
    const auto noteReceiver = qScopeGuard([this, event, widget] { Note(event, widget); });
    if (!first) return false;
    Form* form = Form::Of(widget);
    if (!form) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (form != KeyWindow()) {
      RedirectKey(*key);
      return true;
    }
    if (!form->IsLoaded()) return false;
    if (PressButtonFor(form, key->key())) return true;
    if (form->KeyPreview() || widget == form)
      form->RunKeyDown(VirtualKeyCode(key->key()), ShiftMask(key->modifiers()));
    return false;
  }

 private:
  // A key event that nobody takes travels up from its first receiver (the focus widget,
  // the menu bar, or the window) to the parents; the form handles it only at the first.
  // Where the focus is by then says nothing: a handler may have moved it. Qt builds every
  // press in the same place, so the next press often lies where the last one lay: it is
  // the last one travelling on only when it is the same press as well. (A menu closed
  // with Escape leaves the focus on the menu bar, the menu's parent: the next key starts
  // there.)
  bool IsFirstReceiver(const QEvent* event, const QWidget* widget) const {
    return !(SamePress(event) && lastReceiver_ && widget == lastReceiver_->parentWidget());
  }

  bool SamePress(const QEvent* event) const {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return event == lastEvent_ && key->key() == lastKey_ && key->modifiers() == lastModifiers_ &&
           key->timestamp() == lastTimestamp_ && key->isAutoRepeat() == lastAutoRepeat_;
  }

  void Note(const QEvent* event, QWidget* widget) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    lastEvent_ = event;
    lastKey_ = key->key();
    lastModifiers_ = key->modifiers();
    lastTimestamp_ = key->timestamp();
    lastAutoRepeat_ = key->isAutoRepeat();
    lastReceiver_ = widget;
  }

  const QEvent* lastEvent_ = nullptr;
  int lastKey_ = 0;
  Qt::KeyboardModifiers lastModifiers_;
  quint64 lastTimestamp_ = 0;
  bool lastAutoRepeat_ = false;
  QPointer<QWidget> lastReceiver_;

  static bool PressButtonFor(Form* form, int key) {
    QAbstractButton* button = nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* focused = dynamic_cast<CommandButton*>(QApplication::focusWidget());
      button = focused ? focused : form->DefaultButton();
    } else if (key == Qt::Key_Escape) {
      button = form->CancelButton();
    }
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

void InstallFormKeys() {
  static const bool installed = [] {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FormKeyFilter(app));
    return true;
  }();
  (void)installed;
}

void NoteKeyWindow(Form* form) {
  ActivationOrder().removeAll(form);
  ActivationOrder().append(form);
}

void ForgetKeyWindow(Form* form) { ActivationOrder().removeAll(form); }

void HoldKeysUntilModalLoopReturns() { ++ModalLoopsEnding(); }

void ModalLoopReturned(bool held) {
  if (held) --ModalLoopsEnding();
  ReleaseRedirectedKeys();
}

}  // namespace rt

#include "runtime/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <utility>

#include "runtime/Controls.h"
#include "runtime/ErrorBox.h"
#include "runtime/FormKeys.h"
#include "runtime/Menu.h"
#include "runtime/ModalShowing.h"
#include "runtime/Screen.h"
#include "runtime/Taskbar.h"

namespace rt {

namespace {

QList<QPointer<Form>>& Registry() {
  static QList<QPointer<Form>> forms;
  return forms;
}

// The form that was last the program's active window; Form_Activate runs when it changes.
QPointer<Form>& ActiveForm() {
  static QPointer<Form> form;
  return form;
}

bool& QuitWhenNoWindowShown() {
  static bool on = false;
  return on;
}

void QuitIfNoWindowShown() {
  if (!QuitWhenNoWindowShown()) return;
  for (Form* form : Form::LoadedForms())
    if (form->isVisible()) return;
  QCoreApplication::exit(0);
}

}  // namespace

// The client area: paints the back colour and picture, and tells the form when it
// was painted so that Form_Paint can follow.
class FormClient : public QWidget {
 public:
  explicit FormClient(Form* form) : QWidget(form), form_(form) { setObjectName(QStringLiteral("client")); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    DrawPicture(painter, form_->picture_);
    if (ExposesForm(event->region())) form_->ClientPainted();
  }

 private:
  // A repaint that only lies under controls comes from the controls themselves and
  // is no paint of the window.
  bool ExposesForm(QRegion region) const {
    for (const QObject* child : children()) {
      const auto* widget = qobject_cast<const QWidget*>(child);
      if (widget && widget->isVisible()) region -= widget->geometry();
    }
    return !region.isEmpty();
  }

  Form* form_;
};

Form::Form(const QString& name) : QWidget(nullptr) {
  InstallFormKeys();
  setObjectName(name);
  setFont(DefaultFont());
  SetBorder(FormBorder::kFixedSingle);
  setFixedSize(clientPx_);
}

Form::~Form() {
  Registry().removeAll(this);
  ForgetKeyWindow(this);
}

Form* Form::Of(const QWidget* widget) {
  return widget ? dynamic_cast<Form*>(widget->window()) : nullptr;
}

QList<Form*> Form::LoadedForms() {
  QList<Form*> forms;
  for (const QPointer<Form>& form : Registry())
    if (form && form->loaded_) forms.append(form);
  return forms;
}

Form* Form::Active() { return ActiveForm(); }

Form* Form::Loaded(const QString& name) {
  for (Form* form : LoadedForms())
    if (form->objectName() == name) return form;
  return nullptr;
}

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  placed_ = false;
  hiddenAt_.reset();
  reachChecked_ = false;
  defaultButton_ = nullptr;
  cancelButton_ = nullptr;
  client_ = new FormClient(this);
  client_->show();
  Registry().append(this);
  Design();
  LayoutClient();
  Form_Load();
}

void Form::Show() {
  Load();
  if (!loaded_) return;
  ShowActive();
}

void Form::ShowActive() {
  PlaceAtStart();
  KeepReachable();
  ShowWhereHidden();
  KeepOffTheTaskbar();
  show();
  KeepOffTheTaskbar();
  raise();
  activateWindow();
  // Showing a window makes it the active one at once; the window manager's word on it
  // comes later, or not at all for a window shown again straight after it was hidden.
  NoteActivated();
}

void Form::ShowModal() {
  Load();
  if (!loaded_) return;
  if (isVisible()) hide();
  setWindowModality(Qt::ApplicationModal);
  const ModalShowing showing;
  SetOwner(ModalShowing::Owner());
  ShowActive();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  ModalLoopReturned(std::exchange(modalLoopEnding_, false));
  if (isVisible()) return;
  setWindowModality(Qt::NonModal);
  SetOwner(nullptr);
}

// The window manager reads it when the window shows.
void Form::SetOwner(const Form* owner) {
  if (owner == this) owner = nullptr;
  if (!windowHandle()) create();
  windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

// The window manager forgets the wish when the window is hidden, and a window whose flags
// changed while it was hidden may get a new native window as it shows: the wish goes on
// before every show and again once the window shows.
void Form::KeepOffTheTaskbar() {
  if (border_ == FormBorder::kFixedSingle) return;
  if (!windowHandle()) create();
  KeepOutOfTaskbar(windowHandle());
}

// A window hidden and shown again would come back lower and further right by its frame:
// Qt still holds the place it was last moved to as the frame's, and moves the client area
// there once more. Given as the client area's place, it is taken as such.
void Form::ShowWhereHidden() {
  if (!hiddenAt_) return;
  setGeometry(QRect(*std::exchange(hiddenAt_, std::nullopt), size()));
}

void Form::Hide() {
  if (isVisible()) hiddenAt_ = geometry().topLeft();
  hide();
  if (ActiveForm() == this) ActiveForm() = nullptr;
  if (!modalLoop_) return;
  modalLoop_->exit();
  if (!std::exchange(modalLoopEnding_, true)) HoldKeysUntilModalLoopReturns();
}

bool Form::Unload() { return RequestClose(kClosedByProgram); }

bool Form::RequestClose(int unloadMode) {
  if (!loaded_) return true;
  if (!AskQueryUnload(unloadMode)) return false;
  FinishUnload();
  return true;
}

bool Form::AskQueryUnload(int unloadMode) {
  int cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  return cancel == 0;
}

void Form::FinishUnload() {
  if (!loaded_) return;
  Form_Unload();
  loaded_ = false;
  for (TimerControl* timer : client_->findChildren<TimerControl*>()) timer->SetEnabled(false);
  Hide();
  setWindowModality(Qt::NonModal);
  // The controls may be running the handler that unloads their window: they go once
  // control returns to the event loop.
  client_->hide();
  client_->deleteLater();
  client_ = nullptr;
  if (menuBar_) {
    menuBar_->hide();
    menuBar_->deleteLater();
    menuBar_ = nullptr;
  }
  Registry().removeAll(this);
  QuitIfNoWindowShown();
}

void Form::Refresh() {
  if (!loaded_ || !isVisible()) return;
  refreshing_ = true;
  repaint();
  refreshing_ = false;
  paintQueued_ = false;
  Form_Paint();
}

void Form::ClientPainted() {
  if (refreshing_ || paintQueued_) return;
  paintQueued_ = true;
  QueueActivateAndPaint();
}

void Form::NoteActivated() {
  if (!loaded_ || ActiveForm() == this) return;
  ActiveForm() = this;
  NoteKeyWindow(this);
  activationQueued_ = true;
  QueueActivateAndPaint();
}

// Activation and paint wait in one queued call, so that a window's activation handler
// runs before its paint handler whichever of the two the platform reported first.
void Form::QueueActivateAndPaint() {
  if (handlersQueued_) return;
  handlersQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { RunActivateAndPaint(); }, Qt::QueuedConnection);
}

void Form::RunActivateAndPaint() {
  handlersQueued_ = false;
  RunHandler(
      [this] {
        if (std::exchange(activationQueued_, false) && loaded_ && isVisible()) Form_Activate();
        if (std::exchange(paintQueued_, false) && loaded_ && isVisible()) Form_Paint();
      },
      this);
}

void Form::RunKeyDown(int keyCode, int shift) {
  RunHandler([this, keyCode, shift] { Form_KeyDown(keyCode, shift); }, this);
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !BlockedByModal()) NoteActivated();
  if (event->type() == QEvent::Move || event->type() == QEvent::Show) NoteFrame();
  return QWidget::event(event);
}

// While a modal window is open, no other window of the program can become the active
// one; the window manager may still pass the focus through one for a moment.
bool Form::BlockedByModal() const {
  const QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != this;
}

// A window manager may minimise a modal window although the window asked for no
// minimise button. The game would then wait for a window nobody sees, behind a main
// window that takes no input: the modal window comes back at once.
void Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !windowState().testFlag(Qt::WindowMinimized)) return;
  if (windowModality() == Qt::NonModal) return;
  QMetaObject::invokeMethod(this, [this] { RestoreIfMinimised(); }, Qt::QueuedConnection);
}

void Form::RestoreIfMinimised() {
  if (!loaded_ || !isVisible() || windowModality() == Qt::NonModal) return;
  if (!windowState().testFlag(Qt::WindowMinimized)) return;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Form::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!loaded_) return;
  RunHandler([this] { RequestClose(kCloseBox); }, this);
}

// ---- look ----

void Form::SetBorder(FormBorder border) {
  border_ = border;
  Qt::WindowFlags flags = Qt::CustomizeWindowHint;
  switch (border) {
    case FormBorder::kFixedSingle:
      flags |= Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowCloseButtonHint;
      break;
    case FormBorder::kFixedDialog:
      flags |= Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case FormBorder::kDialogNoClose:
      flags |= Qt::Dialog | Qt::WindowTitleHint;
      break;
    case FormBorder::kNoTitleBar:
      flags = Qt::Dialog | Qt::FramelessWindowHint;
      break;
  }
  setWindowFlags(WithStaysOnTop(flags));
}

void Form::SetIcon(const rt::Picture& icon) { setWindowIcon(QIcon(icon.Pixmap())); }

Color Form::BackColor() const { return FromQColor(palette().color(QPalette::Window)); }

void Form::SetBackColor(Color color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
  update();
}

void Form::SetPicture(const rt::Picture& picture) {
  picture_ = picture;
  update();
}

void Form::SetMousePointer(int pointer) {
  mousePointer_ = pointer;
  ApplyCursor();
}

void Form::SetMouseIcon(const rt::Picture& icon, int hotX, int hotY) {
  mouseIcon_ = CursorFromPicture(icon, hotX, hotY);
  ApplyCursor();
}

void Form::ApplyCursor() { ApplyMousePointer(this, mousePointer_, mouseIcon_); }

MenuItem* Form::AddMenu(const QString& name, const QString& caption) {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->show();
  }
  QMenu* menu = menuBar_->addMenu(caption);
  auto* item = new MenuItem(menuBar_, name, menu->menuAction(), menu, this);
  LayoutClient();
  return item;
}

// ---- ending ----

bool RequestEndAll(int unloadMode) {
  QList<QPointer<Form>> forms;
  for (Form* form : Form::LoadedForms()) forms.append(form);
  for (const QPointer<Form>& form : forms)
    if (form && form->IsLoaded() && !form->AskQueryUnload(unloadMode)) return false;
  for (const QPointer<Form>& form : forms)
    if (form) form->FinishUnload();
  return true;
}

void SetQuitWhenNoWindowShown(bool on) { QuitWhenNoWindowShown() = on; }

}  // namespace rt

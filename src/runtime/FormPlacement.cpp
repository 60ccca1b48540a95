// Where a window stands and how large it is: the outer size round the client area, the
// frame the window manager adds, the place a window opens at and keeping it on a screen.
#include <QGuiApplication>
#include <QHash>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "runtime/Form.h"
#include "runtime/Screen.h"
#include "runtime/Twips.h"
#include "runtime/WindowFrame.h"

namespace rt {

namespace {

// The frame the window manager puts round each kind of border, as far as seen yet in
// this run; the frame of a window is known only once it has been shown.
QHash<int, QMargins>& KnownFrames() {
  static QHash<int, QMargins> frames;
  return frames;
}

constexpr QSize kUsualFrame(kUsualFrameWidthPx, kUsualFrameHeightPx);

QSize Extra(const QMargins& frame) { return {frame.left() + frame.right(), frame.top() + frame.bottom()}; }

}  // namespace

int Form::MenuBarHeight() const {
  if (!menuBar_ || menuBar_->actions().isEmpty()) return 0;
  return menuBar_->sizeHint().height();
}

QMargins Form::Frame() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

QSize Form::FrameExtra() const { return Extra(Frame()); }

void Form::LayoutClient() {
  const int menuHeight = MenuBarHeight();
  if (menuBar_) menuBar_->setGeometry(0, 0, clientPx_.width(), menuHeight);
  if (client_) client_->setGeometry(0, menuHeight, clientPx_.width(), clientPx_.height());
  setFixedSize(clientPx_.width(), clientPx_.height() + menuHeight);
}

double Form::Left() const { return Twips(frameGeometry().x()); }
double Form::Top() const { return Twips(frameGeometry().y()); }
double Form::Width() const { return Twips(clientPx_.width() + Extra(GuessedFrame()).width()); }
double Form::Height() const { return Twips(clientPx_.height() + MenuBarHeight() + Extra(GuessedFrame()).height()); }
double Form::ScaleWidth() const { return Twips(clientPx_.width()); }
double Form::ScaleHeight() const { return Twips(clientPx_.height()); }

void Form::SetLeft(double left) { Move(left, Top()); }
void Form::SetTop(double top) { Move(Left(), top); }

void Form::Move(double left, double top) {
  placed_ = true;
  hiddenAt_.reset();
  move(Px(left), Px(top));
}

void Form::SetWidth(double width) {
  clientPx_.setWidth(std::max(0, Px(width) - Extra(GuessedFrame()).width()));
  LayoutClient();
}

void Form::SetHeight(double height) {
  clientPx_.setHeight(std::max(0, Px(height) - Extra(GuessedFrame()).height() - MenuBarHeight()));
  LayoutClient();
}

void Form::SetClientSize(double width, double height) {
  clientPx_ = QSize(Px(width), Px(height));
  LayoutClient();
}

void Form::PlaceAtStart() {
  if (placed_) return;
  placed_ = true;
  if (startUpPosition_ == StartUpPosition::kManual) return;
  centreArea_ = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                 : QRect(0, 0, 800, 600);
  const Form* owner = Active();
  if (startUpPosition_ == StartUpPosition::kCenterOwner && owner && owner != this && owner->isVisible())
    centreArea_ = owner->frameGeometry();
  // Before its first show the window's frame is a guess: it is centred again, once, when
  // the window manager has told the real one.
  recentreWhenFrameKnown_ = FrameExtra().isEmpty() && border_ != FormBorder::kNoTitleBar;
  const QPoint frameAt = CentredPosition();
  const QMargins guessed = GuessedFrame();
  if (guessed.isNull()) {
    move(frameAt);
    return;
  }
  // Where a frame like it has been seen, the client area's place is known too: given as
  // such, every window manager puts it there, where some would take a frame's place for
  // the client area's before the window has shown.
  setGeometry(QRect(frameAt + QPoint(guessed.left(), guessed.top()), size()));
}

void Form::CentreOnScreen() {
  startUpPosition_ = StartUpPosition::kCenterScreen;
  placed_ = false;
  if (isVisible()) PlaceAtStart();
}

// Until the window has been shown its frame is the one last seen round a window of the
// same border, or else round any window with a title bar.
QMargins Form::GuessedFrame() const {
  const QMargins own = Frame();
  if (!own.isNull() || border_ == FormBorder::kNoTitleBar) return own;
  const QHash<int, QMargins>& known = KnownFrames();
  if (known.contains(int(border_))) return known.value(int(border_));
  for (auto it = known.cbegin(); it != known.cend(); ++it)
    if (it.key() != int(FormBorder::kNoTitleBar)) return it.value();
  return own;
}

// The whole window, menu bar and frame included.
QSize Form::GuessedOuterSize() const {
  return QSize(clientPx_.width(), clientPx_.height() + MenuBarHeight()) + Extra(GuessedFrame());
}

// The frame as far as known, else room for a usual one.
QSize Form::FrameRoom() const {
  const QSize guessed = Extra(GuessedFrame());
  return guessed.isEmpty() ? kUsualFrame : guessed;
}

double Form::LargestScaleWidth() const {
  return Twips(Screen::AvailableAreaAt(frameGeometry().topLeft()).width() - FrameRoom().width());
}

double Form::LargestScaleHeight() const {
  const QRect area = Screen::AvailableAreaAt(frameGeometry().topLeft());
  return Twips(area.height() - FrameRoom().height() - MenuBarHeight());
}

// Centred on the screen, or its owner, as far as the part of the screens that windows may
// cover allows: a window nearly as tall as that part must not reach under a panel.
QPoint Form::CentredPosition() const {
  const QRect& area = centreArea_;
  const QSize outer = GuessedOuterSize();
  const QPoint centred(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
  return Screen::KeepInAreas(QRect(centred, outer), Screen::AvailableAreas());
}

void Form::NoteFrame() {
  const QMargins frame = Frame();
  if (frame.isNull()) return;
  KnownFrames().insert(int(border_), frame);
  if (!recentreWhenFrameKnown_) return;
  recentreWhenFrameKnown_ = false;
  const QPoint centred = CentredPosition();
  if (centred != frameGeometry().topLeft()) move(centred);
}

// A stored position may lie off every screen (a monitor that is gone, a hand-edited
// settings file): the window opens where its title bar and menu can be reached.
void Form::KeepReachable() {
  if (reachChecked_) return;
  reachChecked_ = true;
  const QSize outer = GuessedOuterSize();
  const QPoint corner = Screen::KeepInAreas(QRect(frameGeometry().topLeft(), outer), Screen::AvailableAreas());
  if (corner != frameGeometry().topLeft()) move(corner);
}

}  // namespace rt

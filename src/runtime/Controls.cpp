/*
 * Implements the shared part of every control and the frame and timer controls. ControlBase keeps
 * position and size in twips and turns them into pixel geometry through ApplyGeometry, which
 * AutoSize controls override. Colours, font, enabled state and tooltip live on the Qt widget
 * itself. Qt's mouse overrides, declared by RT_CONTROL_MOUSE_EVENTS, call the On* methods. These
 * turn Qt events into the Click, DblClick, MouseDown and MouseMove events, and Fire passes each
 * one through RunHandler.
 */
#include "runtime/Controls.h"

#include <QMouseEvent>

#include "runtime/ErrorBox.h"
#include "runtime/Form.h"
#include "runtime/Keys.h"
#include "runtime/Screen.h"
#include "runtime/Twips.h"

namespace rt {

namespace {

QString ObjectName(const QString& name, int index) {
  return index < 0 ? name : name + QLatin1Char('_') + QString::number(index);
}

}  // namespace

QWidget* ContainerOf(QWidget* container) {
  // A form with a client widget gives that widget. A form without one gives the form itself, and
  // any other container comes back unchanged.
  if (auto* form = dynamic_cast<Form*>(container)) return form->Client() ? form->Client() : form;
  return container;
}

// ---- ControlBase ----

ControlBase::ControlBase(QWidget* self, const QString& name, int index)
    : self_(self) {
  // An index of 12 gives "name_12"; a negative index gives the plain name.
  self_->setObjectName(ObjectName(name, index));
  self_->setFont(DefaultFont());
  // Until a Move, the twips size follows the widget's initial pixel size.
  const QSize px = self_->size();
  width_ = Twips(px.width());
  height_ = Twips(px.height());
}

void ControlBase::CopyBaseFrom(const ControlBase& source) {
  left_ = source.left_;
  top_ = source.top_;
  width_ = source.width_;
  height_ = source.height_;
  tag_ = source.tag_;
  mousePointer_ = source.mousePointer_;
  mouseIcon_ = source.mouseIcon_;
  // The widget state is copied before ApplyCursor and ApplyGeometry, so an override that fits the
  // control to its font sees the copied font.
  self_->setFont(source.self_->font());
  self_->setPalette(source.self_->palette());
  self_->setAutoFillBackground(source.self_->autoFillBackground());
  self_->setToolTip(source.self_->toolTip());
  self_->setEnabled(source.self_->isEnabled());
  self_->setMouseTracking(source.self_->hasMouseTracking());
  ApplyCursor();
  ApplyGeometry();
}

void ControlBase::SetLeft(double left) { Move(left, top_); }
void ControlBase::SetTop(double top) { Move(left_, top); }
// Each setter goes through the four-value Move, so every change ends in exactly one ApplyGeometry.
void ControlBase::SetWidth(double width) { Move(left_, top_, width, height_); }
void ControlBase::SetHeight(double height) { Move(left_, top_, width_, height); }
void ControlBase::Move(double left, double top) { Move(left, top, width_, height_); }

void ControlBase::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  // A negative width or height is clamped to 0; the position is kept as given.
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  ApplyGeometry();
}

void ControlBase::ApplyGeometry() {
  self_->setGeometry(Px(left_), Px(top_), Px(width_), Px(height_));
}

void ControlBase::SetSizeFromPicture(const Picture& picture) {
  // Pixels are multiplied by kTwipsPerPixel directly rather than passed through Twips(). The
  // widget is not moved; the caller applies the geometry.
  width_ = picture.Size().width() * kTwipsPerPixel;
  height_ = picture.Size().height() * kTwipsPerPixel;
}

void ControlBase::SetSizeFromPixels(QSize px) {
  width_ = Twips(px.width());
  height_ = Twips(px.height());
}

bool ControlBase::Visible() const { return !self_->isHidden(); }
void ControlBase::SetVisible(bool visible) { self_->setVisible(visible); }
bool ControlBase::Enabled() const { return self_->isEnabled(); }
void ControlBase::SetEnabled(bool enabled) { self_->setEnabled(enabled); }
void ControlBase::SetToolTipText(const QString& text) { self_->setToolTip(text); }

QFont ControlBase::Font() const { return self_->font(); }
void ControlBase::SetFont(const QFont& font) {
  self_->setFont(font);
  ApplyGeometry();
}

Color ControlBase::ForeColor() const { return FromQColor(self_->palette().color(self_->foregroundRole())); }
void ControlBase::SetForeColor(Color color) {
  QPalette palette = self_->palette();
  palette.setColor(self_->foregroundRole(), ToQColor(color));
  // Text and ButtonText are set as well, so that text boxes and buttons show the colour too.
  palette.setColor(QPalette::Text, ToQColor(color));
  palette.setColor(QPalette::ButtonText, ToQColor(color));
  self_->setPalette(palette);
  self_->update();
}

Color ControlBase::BackColor() const { return FromQColor(self_->palette().color(self_->backgroundRole())); }
void ControlBase::SetBackColor(Color color) {
  QPalette palette = self_->palette();
  palette.setColor(self_->backgroundRole(), ToQColor(color));
  palette.setColor(QPalette::Button, ToQColor(color));
  palette.setColor(QPalette::Base, ToQColor(color));
  self_->setPalette(palette);
  self_->update();
}

void ControlBase::SetMousePointer(int pointer) {
  mousePointer_ = pointer;
  ApplyCursor();
}

void ControlBase::SetMouseIcon(const rt::Picture& icon, int hotX, int hotY) {
  mouseIcon_ = CursorFromPicture(icon, hotX, hotY);
  ApplyCursor();
}

void ControlBase::ApplyCursor() { ApplyMousePointer(self_, mousePointer_, mouseIcon_); }

void ControlBase::SetFocus() {
  // isHidden is the control's own flag, so a control of a hidden window can still take the focus.
  if (self_->isHidden() || !self_->isEnabled()) return;
  self_->setFocus(Qt::OtherFocusReason);
}

void ControlBase::Refresh() { self_->repaint(); }

void ControlBase::ZOrder(int position) {
  // Any position other than 0 sends the control behind its siblings.
  if (position == 0)
    self_->raise();
  else
    self_->lower();
}

void ControlBase::Fire(const std::function<void()>& handler) const {
  // RunHandler gets the widget as its context, so a handler held during a blocking wait is dropped
  // if the widget is gone.
  if (handler) RunHandler(handler, self_);
}

void ControlBase::OnMousePress(QMouseEvent* event) {
  // Each press clears the double-click mark, so the next ordinary release can be a Click again.
  afterDoubleClick_ = false;
  if (!MouseDown) return;
  const QPointF at = event->position();
  const int button = ButtonMask(event->button());
  const int shift = ShiftMask(event->modifiers());
  // The lambda captures plain values rather than the event, because RunHandler may run it later,
  // after the event is gone.
  Fire([this, button, shift, at] { MouseDown(button, shift, Twips(at.x()), Twips(at.y())); });
}

void ControlBase::OnMouseRelease(QMouseEvent* event) {
  // The sequence press, release, double-click, release gives Click on the first release, DblClick
  // on the double-click, and no Click on the last release. A release outside the control's
  // rectangle is no click.
  const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_ &&
                     self_->rect().contains(event->position().toPoint());
  afterDoubleClick_ = false;
  if (click) Fire(Click);
}

void ControlBase::OnMouseDoubleClick(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  afterDoubleClick_ = true;
  Fire(DblClick);
}

void ControlBase::OnMouseMove(QMouseEvent* event) {
  if (!MouseMove) return;
  const QPointF at = event->position();
  // buttons() is the mask of every button held, not the one that changed.
  const int buttons = ButtonMask(event->buttons());
  const int shift = ShiftMask(event->modifiers());
  Fire([this, buttons, shift, at] { MouseMove(buttons, shift, Twips(at.x()), Twips(at.y())); });
}

// ---- Frame ----

Frame::Frame(QWidget* container, const QString& name, int index)
    : QGroupBox(ContainerOf(container)), ControlBase(this, name, index) {
  // Mouse tracking makes MouseMove run without a button held.
  setMouseTracking(true);
  show();
}

void Frame::CopyFrom(const Frame& source) {
  setTitle(source.title());
  CopyBaseFrom(source);
}

// ---- TimerControl ----

TimerControl::TimerControl(QWidget* container, const QString& name, int index)
    : QObject(ContainerOf(container)),
      clock_(new ClockTimer([this] { RunHandler([this] { if (Timer) Timer(); }, this); }, this)) {
  setObjectName(ObjectName(name, index));
}

}  // namespace rt

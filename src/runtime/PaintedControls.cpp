// The controls that paint themselves: pictures, images, labels, shapes and lines.
#include <QEvent>
#include <QPainter>

#include "runtime/Controls.h"
#include "runtime/Twips.h"

namespace rt {

namespace {

// CR LF pairs become one line feed; a lone CR is replaced after them.
QString WithLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

// ---- PictureBox ----

PictureBox::PictureBox(QWidget* container, const QString& name, int index)
    : QWidget(ContainerOf(container)), ControlBase(this, name, index) {
  // Tracking lets mouse moves reach the control without a button held down.
  setMouseTracking(true);
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  show();
}

void PictureBox::CopyFrom(const PictureBox& source) {
  picture_ = source.picture_;
  autoSize_ = source.autoSize_;
  borderStyle_ = source.borderStyle_;
  CopyBaseFrom(source);
}

// ApplyGeometry runs again so that, with AutoSize on, the box takes the new picture's size.
void PictureBox::SetPicture(const rt::Picture& picture) {
  picture_ = picture;
  ApplyGeometry();
  update();
}

void PictureBox::SetAutoSize(bool on) {
  autoSize_ = on;
  ApplyGeometry();
}

void PictureBox::SetBorderStyle(int style) {
  borderStyle_ = style;
  update();
}

// The picture size is applied before the base geometry, so the geometry uses it. Then the drawing
// surface follows the widget. It is built at the screen's pixel ratio and is at least 1×1, and the
// old drawing is kept at its top-left. It is only rebuilt when the size or the ratio has changed.
void PictureBox::ApplyGeometry() {
  if (autoSize_ && !picture_.IsEmpty()) SetSizeFromPicture(picture_);
  ControlBase::ApplyGeometry();
  // What is drawn on the box is drawn in the screen's own pixels.
  const qreal scale = devicePixelRatioF();
  if (canvas_.deviceIndependentSize() == QSizeF(size()) && canvas_.devicePixelRatio() == scale) return;
  QImage grown(size().expandedTo(QSize(1, 1)) * scale, QImage::Format_ARGB32_Premultiplied);
  grown.setDevicePixelRatio(scale);
  grown.fill(Qt::transparent);
  QPainter painter(&grown);
  painter.drawImage(0, 0, canvas_);
  canvas_ = grown;
}

// Clears everything drawn and sends the next Print back to the top.
void PictureBox::Cls() {
  canvas_.fill(Qt::transparent);
  currentY_ = 0;
  update();
}

// currentY_ is held in twips and converted to pixels here. The text is placed at its ascent, so
// its top sits at that line. The inner scope ends the painter before currentY_ advances and the
// box is repainted.
void PictureBox::Print(const QString& text) {
  {
    QPainter painter(&canvas_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    painter.drawText(QPointF(0, currentY_ * LayoutScale() / kTwipsPerPixel + metrics.ascent()), text);
  }
  currentY_ += TextHeight(text);
  update();
}

double PictureBox::TextWidth(const QString& text) const {
  return Twips(QFontMetrics(font()).horizontalAdvance(text));
}

// Line breaks are counted after CR normalisation, so "a\r\nb" counts as 2 lines and an empty
// string as 1.
double PictureBox::TextHeight(const QString& text) const {
  const int lines = static_cast<int>(WithLineFeeds(text).count(QLatin1Char('\n'))) + 1;
  return Twips(QFontMetrics(font()).height() * lines);
}

void PictureBox::DrawBox(double x1, double y1, double x2, double y2, Color color) {
  QPainter painter(&canvas_);
  painter.setPen(ToQColor(color));
  painter.setBrush(Qt::NoBrush);
  // normalized() accepts the two corners in either order. The rectangle is drawn one pixel smaller
  // because a one-pixel pen's drawRect covers width+1 pixels.
  const QRect box = QRect(QPoint(Px(x1), Px(y1)), QPoint(Px(x2), Px(y2))).normalized();
  painter.drawRect(box.x(), box.y(), box.width() - 1, box.height() - 1);
  update();
}

// The order is background, then picture, then the drawing on top of both.
void PictureBox::PaintContent(QPainter& painter) const {
  painter.fillRect(rect(), palette().color(backgroundRole()));
  DrawPicture(painter, picture_);
  painter.drawImage(0, 0, canvas_);
}

QImage PictureBox::Snapshot() const {
  // RGB32 has no alpha: transparent parts of the drawing come out over the filled background. The
  // image is taken at one device pixel per pixel.
  QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintContent(painter);
  return image;
}

// Qt takes an empty mask for no mask at all; a mask that lies wholly outside the box
// shows nothing and takes no clicks, as an empty region must.
void PictureBox::SetRegion(const QRegion& region) { setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region); }

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintContent(painter);
  // The border is painted on the widget, not on the drawing, so Cls never erases it.
  if (borderStyle_ == 0) return;
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

// ---- Image ----

Image::Image(QWidget* container, const QString& name, int index)
    : QWidget(ContainerOf(container)), ControlBase(this, name, index) {
  setMouseTracking(true);
  show();
}

void Image::CopyFrom(const Image& source) {
  picture_ = source.picture_;
  CopyBaseFrom(source);
}

void Image::SetPicture(const rt::Picture& picture) {
  picture_ = picture;
  // An empty picture leaves the control's size unchanged; only a real picture resizes it.
  if (!picture_.IsEmpty()) {
    SetSizeFromPicture(picture_);
    ApplyGeometry();
  }
  update();
}

void Image::paintEvent(QPaintEvent*) {
  // With no picture nothing is painted, so whatever lies beneath shows through.
  if (picture_.IsEmpty()) return;
  QPainter painter(this);
  DrawPicture(painter, picture_);
}

// ---- Label ----

Label::Label(QWidget* container, const QString& name, int index)
    : QWidget(ContainerOf(container)), ControlBase(this, name, index) {
  setMouseTracking(true);
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  show();
}

void Label::CopyFrom(const Label& source) {
  caption_ = source.caption_;
  alignment_ = source.alignment_;
  wordWrap_ = source.wordWrap_;
  autoSize_ = source.autoSize_;
  backStyle_ = source.backStyle_;
  CopyBaseFrom(source);
}

void Label::SetCaption(const QString& caption) {
  caption_ = caption;
  ApplyGeometry();
  update();
}

void Label::SetAlignment(int alignment) {
  alignment_ = alignment;
  update();
}

void Label::SetWordWrap(bool on) {
  wordWrap_ = on;
  ApplyGeometry();
  update();
}

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  ApplyGeometry();
}

void Label::SetBackStyle(int style) {
  backStyle_ = style;
  update();
}

QString Label::DisplayText() const { return WithLineFeeds(caption_); }

// Any alignment value other than right or centre draws left-aligned. Text always starts at the
// top.
int Label::TextFlags() const {
  const int horizontal = alignment_ == kRightJustify ? Qt::AlignRight
                         : alignment_ == kCenter     ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
  return horizontal | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : 0);
}

// With word wrap on, the width is kept and only the height is measured for the wrapped text.
// Without it, both width and height come from the text. Either way the height is at least one
// line, so an empty caption still takes one line. The 100000 limits only give the measurement
// room. With AutoSize off, the size is left as set.
void Label::ApplyGeometry() {
  if (autoSize_) {
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    if (wordWrap_) {
      const QRect bounds = metrics.boundingRect(QRect(0, 0, Px(Width()), 100000), TextFlags(), DisplayText());
      SetSizeFromPixels(QSize(Px(Width()), std::max(lineHeight, bounds.height())));
    } else {
      const QRect bounds = metrics.boundingRect(QRect(0, 0, 100000, 100000), TextFlags(), DisplayText());
      SetSizeFromPixels(QSize(bounds.width(), std::max(lineHeight, bounds.height())));
    }
  }
  ControlBase::ApplyGeometry();
}

void Label::changeEvent(QEvent* event) {
  // A new font changes the text's measured size, so AutoSize is applied again.
  if (event->type() == QEvent::FontChange) ApplyGeometry();
  QWidget::changeEvent(event);
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backStyle_ == kOpaque) painter.fillRect(rect(), palette().color(backgroundRole()));
  painter.setFont(font());
  // The disabled colour group gives a disabled label the greyed text colour.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.drawText(rect(), TextFlags(), DisplayText());
}

// ---- Shape ----

Shape::Shape(QWidget* container, const QString& name, int index)
    : QWidget(ContainerOf(container)), ControlBase(this, name, index) {
  // Mouse events pass through to whatever lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  show();
}

void Shape::CopyFrom(const Shape& source) {
  fillColor_ = source.fillColor_;
  fillStyle_ = source.fillStyle_;
  backStyle_ = source.backStyle_;
  borderStyle_ = source.borderStyle_;
  CopyBaseFrom(source);
}

void Shape::SetFillColor(Color color) {
  fillColor_ = color;
  update();
}
void Shape::SetFillStyle(int style) {
  fillStyle_ = style;
  update();
}
void Shape::SetBackStyle(int style) {
  backStyle_ = style;
  update();
}
void Shape::SetBorderStyle(int style) {
  borderStyle_ = style;
  update();
}

// The order is back colour, then solid fill over it, then the black border on top.
void Shape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backStyle_ == kOpaque) painter.fillRect(rect(), palette().color(backgroundRole()));
  if (fillStyle_ == kSolid) painter.fillRect(rect(), ToQColor(fillColor_));
  if (borderStyle_ == 0) return;
  painter.setPen(ToQColor(kBlack));
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

// ---- Line ----

Line::Line(QWidget* container, const QString& name, int index)
    : QWidget(ContainerOf(container)), ControlBase(this, name, index) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  show();
}

void Line::CopyFrom(const Line& source) {
  x1_ = source.x1_;
  y1_ = source.y1_;
  x2_ = source.x2_;
  y2_ = source.y2_;
  CopyBaseFrom(source);
}

void Line::SetPoints(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The widget covers the rectangle spanned by the two points, plus one pixel in each direction,
  // so a horizontal or vertical line still has a width or height. Example: points (0,0) and
  // (0,300) give width kTwipsPerPixel and height 300 + kTwipsPerPixel.
  Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + kTwipsPerPixel, std::abs(y2 - y1) + kTwipsPerPixel);
  update();
}

void Line::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(ToQColor(kBlack));
  // The end points are kept in the container's coordinates; subtracting the widget's own top-left
  // turns them into paint coordinates.
  const QPoint origin(Px(Left()), Px(Top()));
  painter.drawLine(QPoint(Px(x1_), Px(y1_)) - origin, QPoint(Px(x2_), Px(y2_)) - origin);
}

}  // namespace rt

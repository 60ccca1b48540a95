/*
 * Drawing and saving helpers for the asset generator. A module-wide scale factor, set by SetScale,
 * sizes every canvas and adds the "@2x" file suffix, so each picture of a pass must be drawn and
 * saved after that pass's SetScale call. Ball colours and mark shapes come from one table. The
 * drawing functions paint onto a caller's QPainter and save and restore its state around their
 * changes. Blur, SoftShadow, CleanWhite and OnWhiteCutout post-process images, and the Save
 * functions write BMP, PNG or JPEG, ending the process with exit code 1 if any write fails.
 */
#include "paint.h"

#include <QFile>
#include <QImageWriter>
#include <QtMath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <algorithm>

namespace gen {

namespace {

// Current pass factor, changed only by SetScale; read by AtScale, PngCompression and Canvas.
int scale = 1;

// The file of the current scale: "name@2x.ext" beside "name.ext".
QString AtScale(const QString& path) {
  // At scale 1 the name is unchanged, so the plain files keep their given names.
  if (scale == 1) return path;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}

// Linear blend of each channel, alpha included: t = 0 gives a and t = 1 gives b. For example,
// Mix(QColor(222, 32, 44), black, 0.42) keeps 58% of each channel, about (129, 19, 26).
QColor Mix(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// One row per ball number: its body colour, plus Latin-1 names returned by BallColorName and
// MarkName.
struct BallDef {
  QColor color;
  const char* name;
  const char* mark;
};

// Neighbouring numbers alternate dark and bright, so that two neighbours also differ in brightness.
const BallDef kBalls[11] = {
    {QColor(222, 32, 44), "rot", "Herz"},
    {QColor(255, 212, 0), "gelb", "Stern"},
    {QColor(28, 84, 214), "blau", "Kreis"},
    {QColor(118, 214, 48), "hellgruen", "Dreieck"},
    {QColor(138, 48, 182), "lila", "Quadrat"},
    {QColor(255, 146, 20), "orange", "Raute"},
    {QColor(0, 118, 96), "dunkelgruen", "Plus"},
    {QColor(255, 128, 196), "rosa", "Mond"},
    {QColor(124, 72, 30), "braun", "Ring"},
    {QColor(70, 204, 240), "hellblau", "Tropfen"},
    {QColor(58, 58, 72), "schwarzgrau", "Blitz"},
};

// Builds mark shapes in unit coordinates around the origin, reaching about 0.5 each way, with y
// growing downward as on screen. Indices 0 to 9 pick the shapes in the order of the table's mark
// names. Every other index, including 10 and negative ones, falls to the lightning bolt.
QPainterPath UnitMark(int mark) {
  QPainterPath p;
  switch (mark) {
    case 0: {  // heart
      p.moveTo(0, 0.46);
      p.cubicTo(-0.2, 0.3, -0.52, 0.08, -0.5, -0.16);
      p.cubicTo(-0.48, -0.44, -0.12, -0.5, 0, -0.22);
      p.cubicTo(0.12, -0.5, 0.48, -0.44, 0.5, -0.16);
      p.cubicTo(0.52, 0.08, 0.2, 0.3, 0, 0.46);
      p.closeSubpath();
      break;
    }
    case 1: {  // five-pointed star
      // Ten corners, one every 36 degrees, starting straight up.
      for (int i = 0; i < 10; ++i) {
        qreal a = -M_PI / 2 + i * M_PI / 5;
        // Even corners are the outer points at radius 0.52, odd ones the inner notches at 0.22;
        // the whole star sits 0.04 lower.
        qreal rr = (i % 2 == 0) ? 0.52 : 0.22;
        QPointF q(rr * qCos(a), rr * qSin(a) + 0.04);
        if (i == 0)
          p.moveTo(q);
        else
          p.lineTo(q);
      }
      p.closeSubpath();
      break;
    }
    case 2:  // circle
      p.addEllipse(QPointF(0, 0), 0.38, 0.38);
      break;
    case 3:  // triangle
      p.moveTo(0, -0.48);
      p.lineTo(0.5, 0.4);
      p.lineTo(-0.5, 0.4);
      p.closeSubpath();
      break;
    case 4:  // square
      p.addRect(QRectF(-0.34, -0.34, 0.68, 0.68));
      break;
    case 5:  // diamond
      p.moveTo(0, -0.52);
      p.lineTo(0.4, 0);
      p.lineTo(0, 0.52);
      p.lineTo(-0.4, 0);
      p.closeSubpath();
      break;
    case 6: {  // plus
      // a is the half-width of each arm and b its reach; the twelve corners trace the outline
      // clockwise from the top arm's left edge.
      const qreal a = 0.16, b = 0.5;
      p.moveTo(-a, -b);
      p.lineTo(a, -b);
      p.lineTo(a, -a);
      p.lineTo(b, -a);
      p.lineTo(b, a);
      p.lineTo(a, a);
      p.lineTo(a, b);
      p.lineTo(-a, b);
      p.lineTo(-a, a);
      p.lineTo(-b, a);
      p.lineTo(-b, -a);
      p.lineTo(-a, -a);
      p.closeSubpath();
      break;
    }
    case 7: {  // crescent moon
      QPainterPath outer, inner;
      outer.addEllipse(QPointF(0, 0), 0.46, 0.46);
      inner.addEllipse(QPointF(0.28, -0.16), 0.34, 0.34);
      // Removing a smaller circle set up and to the right leaves the crescent.
      p = outer.subtracted(inner);
      break;
    }
    case 8: {  // ring
      QPainterPath outer, inner;
      outer.addEllipse(QPointF(0, 0), 0.44, 0.44);
      inner.addEllipse(QPointF(0, 0), 0.16, 0.16);
      // The hole of radius 0.16 makes a ring 0.28 wide.
      p = outer.subtracted(inner);
      break;
    }
    case 9:  // drop
      p.moveTo(0, -0.54);
      p.cubicTo(0.1, -0.3, 0.38, -0.04, 0.36, 0.16);
      p.cubicTo(0.34, 0.42, 0.14, 0.5, 0, 0.5);
      p.cubicTo(-0.14, 0.5, -0.34, 0.42, -0.36, 0.16);
      p.cubicTo(-0.38, -0.04, -0.1, -0.3, 0, -0.54);
      p.closeSubpath();
      break;
    default:  // lightning bolt
      p.moveTo(0.2, -0.56);
      p.lineTo(-0.4, 0.1);
      p.lineTo(-0.04, 0.1);
      p.lineTo(-0.2, 0.56);
      p.lineTo(0.42, -0.12);
      p.lineTo(0.06, -0.12);
      p.lineTo(0.2, -0.56);
      p.closeSubpath();
      break;
  }
  return p;
}

}  // namespace

int Scale() { return scale; }
void SetScale(int s) { scale = s; }

// The index is not checked; the table holds rows 0 to 10.
QColor BallColor(int index) { return kBalls[index].color; }
QString BallColorName(int index) { return QString::fromLatin1(kBalls[index].name); }
QString MarkName(int index) { return QString::fromLatin1(kBalls[index].mark); }

// Maps the unit shape so that it is centred on c and scaled by s, making s roughly the mark's full
// width. The outline is 10% of s, but never thinner than 0.9.
void DrawMark(QPainter& p, QPointF c, qreal s, int mark, const QColor& fill, const QColor& line) {
  QTransform t;
  t.translate(c.x(), c.y());
  t.scale(s, s);
  QPainterPath path = t.map(UnitMark(mark));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(line, qMax(0.9, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

// Assumes a square r. The glow at the bottom and the cap at the top are clipped to the ball's
// ellipse, so neither can spill outside it.
static void DrawGloss(QPainter& p, const QRectF& r) {
  const QPointF c = r.center();
  const qreal R = r.width() / 2;
  // Soft light at the bottom (light thrown back from the ground).
  QRadialGradient back(QPointF(c.x(), c.y() + 0.7 * R), 0.6 * R);
  back.setColorAt(0, QColor(255, 255, 250, 90));
  back.setColorAt(1, QColor(255, 255, 250, 0));
  QPainterPath clip;
  clip.addEllipse(r);
  p.save();
  p.setClipPath(clip);
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawEllipse(QPointF(c.x(), c.y() + 0.7 * R), 0.6 * R, 0.35 * R);
  // The gloss: an off-white cap on the upper half.
  QRectF cap(c.x() - 0.64 * R, c.y() - 0.9 * R, 1.28 * R, 0.82 * R);
  QLinearGradient g(cap.topLeft(), cap.bottomLeft());
  g.setColorAt(0, QColor(255, 255, 248, 215));
  g.setColorAt(1, QColor(255, 255, 248, 12));
  p.setBrush(g);
  p.drawEllipse(cap);
  p.restore();
}

// R comes from the width, so r should be square. The body gradient's focal point lies up and to
// the left. Its stops run from base lightened 45% toward white, through base itself at 0.55, to
// base darkened 42% toward black at the rim. A negative mark draws a plain ball.
void DrawBall(QPainter& p, const QRectF& r, const QColor& base, int mark) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = r.center();
  const qreal R = r.width() / 2;
  QRadialGradient body(c, R, QPointF(c.x() - 0.35 * R, c.y() - 0.42 * R));
  body.setColorAt(0, Mix(base, QColor(255, 255, 255), 0.45));
  body.setColorAt(0.55, base);
  body.setColorAt(1, Mix(base, QColor(0, 0, 0), 0.42));
  p.setPen(QPen(Mix(base, QColor(0, 0, 0), 0.55), qMax(0.8, R * 0.05)));
  p.setBrush(body);
  // The inset of 0.4 is half the minimum pen width, so a thin outline stays inside r.
  p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
  DrawGloss(p, r);
  if (mark >= 0) {
    // The mark sits slightly up and left of centre at 0.78 R, in off-white with an outline
    // darkened 60% from the ball colour.
    DrawMark(p, QPointF(c.x() - 0.1 * R, c.y() - 0.08 * R), 0.78 * R, mark, QColor(252, 252, 244),
             Mix(base, QColor(0, 0, 0), 0.6));
  }
  p.restore();
}

void DrawRainbowBall(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = r.center();
  const qreal R = r.width() / 2;
  // The conical sweep starts at 90 degrees, straight up.
  QConicalGradient rainbow(c, 90);
  const int n = 7;
  for (int i = 0; i <= n; ++i)
    rainbow.setColorAt(qreal(i) / n, QColor::fromHsv((i * 360 / n) % 360, 230, 255));
  p.setPen(Qt::NoPen);
  p.setBrush(rainbow);
  p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
  // The translucent shade goes over the rainbow: light toward the focal point, clear at half
  // radius and dark at the rim. It is drawn with the outline pen in the same ellipse.
  QRadialGradient shade(c, R, QPointF(c.x() - 0.35 * R, c.y() - 0.42 * R));
  shade.setColorAt(0, QColor(255, 255, 255, 110));
  shade.setColorAt(0.5, QColor(255, 255, 255, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 110));
  p.setBrush(shade);
  p.setPen(QPen(QColor(70, 40, 90), qMax(0.8, R * 0.05)));
  p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
  DrawGloss(p, r);
  p.restore();
}

// All features are placed from the centre and R of r: two cheek glows, two eyes with dark pupils
// offset down and right and a small white highlight at each eye's centre, and a smile.
void DrawFace(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = r.center();
  const qreal R = r.width() / 2;
  // Cheeks.
  p.setPen(Qt::NoPen);
  for (int s : {-1, 1}) {
    QRadialGradient cheek(QPointF(c.x() + s * 0.52 * R, c.y() + 0.22 * R), 0.2 * R);
    cheek.setColorAt(0, QColor(255, 150, 170, 170));
    cheek.setColorAt(1, QColor(255, 150, 170, 0));
    p.setBrush(cheek);
    p.drawEllipse(QPointF(c.x() + s * 0.52 * R, c.y() + 0.22 * R), 0.2 * R, 0.2 * R);
  }
  // Eyes.
  for (int s : {-1, 1}) {
    QPointF e(c.x() + s * 0.3 * R, c.y() - 0.12 * R);
    p.setPen(QPen(QColor(30, 20, 30), 0.04 * R));
    p.setBrush(QColor(252, 252, 250));
    p.drawEllipse(e, 0.17 * R, 0.22 * R);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 40));
    p.drawEllipse(e + QPointF(0.03 * R, 0.05 * R), 0.1 * R, 0.13 * R);
    p.setBrush(QColor(252, 252, 250));
    p.drawEllipse(e + QPointF(0.0, 0.0), 0.04 * R, 0.05 * R);
  }
  // Smile.
  QPainterPath smile;
  smile.moveTo(c.x() - 0.36 * R, c.y() + 0.2 * R);
  // The smile is a closed shape: a deep lower curve out to the right corner, then a shallower
  // curve back, leaving a filled crescent.
  smile.cubicTo(c.x() - 0.2 * R, c.y() + 0.58 * R, c.x() + 0.2 * R, c.y() + 0.58 * R, c.x() + 0.36 * R,
                c.y() + 0.2 * R);
  smile.cubicTo(c.x() + 0.16 * R, c.y() + 0.36 * R, c.x() - 0.16 * R, c.y() + 0.36 * R,
                c.x() - 0.36 * R, c.y() + 0.2 * R);
  p.setPen(QPen(QColor(60, 10, 20), 0.04 * R, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(150, 20, 40));
  p.drawPath(smile);
  p.restore();
}

// The rim is stroked first at 1.45 times the width and the light stroke goes on top, so the rim
// shows as an outline about 0.225 w wide on each side.
static void StrokeTwice(QPainter& p, const QPainterPath& path, qreal w, const QColor& light,
                        const QColor& rim) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(rim, w * 1.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(light, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.restore();
}

void DrawTick(QPainter& p, const QRectF& r, const QColor& light, const QColor& rim) {
  QPainterPath path;
  path.moveTo(r.left() + 0.2 * r.width(), r.top() + 0.52 * r.height());
  path.lineTo(r.left() + 0.42 * r.width(), r.top() + 0.74 * r.height());
  path.lineTo(r.left() + 0.8 * r.width(), r.top() + 0.28 * r.height());
  // The stroke is 13% of the box width; DrawCross uses the same.
  StrokeTwice(p, path, r.width() * 0.13, light, rim);
}

void DrawCross(QPainter& p, const QRectF& r, const QColor& light, const QColor& rim) {
  QPainterPath path;
  path.moveTo(r.left() + 0.28 * r.width(), r.top() + 0.28 * r.height());
  path.lineTo(r.left() + 0.72 * r.width(), r.top() + 0.72 * r.height());
  // The second moveTo starts a separate stroke, so the two bars of the cross do not join.
  path.moveTo(r.left() + 0.72 * r.width(), r.top() + 0.28 * r.height());
  path.lineTo(r.left() + 0.28 * r.width(), r.top() + 0.72 * r.height());
  StrokeTwice(p, path, r.width() * 0.13, light, rim);
}

void DrawUTurn(QPainter& p, const QRectF& r, const QColor& light, const QColor& rim) {
  const qreal w = r.width(), h = r.height();
  QPainterPath path;
  // From the lower right up, over a half circle to the left, down to the arrow head.
  path.moveTo(r.left() + 0.7 * w, r.top() + 0.74 * h);
  // This point is the arc's start: angle 0 of the box spanning 0.3 w to 0.7 w and 0.26 h to 0.66
  // h, whose centre lies at 0.46 h. The path therefore continues into the arc without a gap.
  path.lineTo(r.left() + 0.7 * w, r.top() + 0.46 * h);
  // A sweep of 180 degrees goes counter-clockwise, over the top, to the box's left edge at 0.3 w.
  path.arcTo(QRectF(r.left() + 0.3 * w, r.top() + 0.26 * h, 0.4 * w, 0.4 * h), 0, 180);
  path.lineTo(r.left() + 0.3 * w, r.top() + 0.6 * h);
  QPainterPath head;
  head.moveTo(r.left() + 0.17 * w, r.top() + 0.56 * h);
  head.lineTo(r.left() + 0.3 * w, r.top() + 0.74 * h);
  head.lineTo(r.left() + 0.43 * w, r.top() + 0.56 * h);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal lw = w * 0.11;
  p.setBrush(Qt::NoBrush);
  // Both strokes are drawn with the rim first, as in StrokeTwice, but at 1.5 times a line width of
  // 11% of the box width.
  p.setPen(QPen(rim, lw * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.drawPath(head);
  p.setPen(QPen(light, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.drawPath(head);
  p.restore();
}

void DrawLips(QPainter& p, const QRectF& r) {
  const qreal w = r.width(), h = r.height();
  // P converts fractions of r into points, so each lip curve scales with the rectangle.
  auto P = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * h); };
  QPainterPath upper;
  upper.moveTo(P(0, 0.5));
  upper.cubicTo(P(0.14, 0.32), P(0.28, 0.06), P(0.4, 0.1));
  // The upper lip rises to peaks near x 0.4 and 0.6 with a dip to 0.22 at the middle. It is closed
  // along a slightly wavy line at half height.
  upper.cubicTo(P(0.45, 0.12), P(0.48, 0.18), P(0.5, 0.22));
  upper.cubicTo(P(0.52, 0.18), P(0.55, 0.12), P(0.6, 0.1));
  upper.cubicTo(P(0.72, 0.06), P(0.86, 0.32), P(1, 0.5));
  upper.cubicTo(P(0.8, 0.46), P(0.62, 0.52), P(0.5, 0.5));
  upper.cubicTo(P(0.38, 0.52), P(0.2, 0.46), P(0, 0.5));
  upper.closeSubpath();
  QPainterPath lower;
  lower.moveTo(P(0, 0.5));
  lower.cubicTo(P(0.2, 0.56), P(0.38, 0.58), P(0.5, 0.56));
  lower.cubicTo(P(0.62, 0.58), P(0.8, 0.56), P(1, 0.5));
  lower.cubicTo(P(0.86, 0.78), P(0.68, 0.94), P(0.5, 0.94));
  lower.cubicTo(P(0.32, 0.94), P(0.14, 0.78), P(0, 0.5));
  lower.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gu(P(0, 0), P(0, 0.5));
  gu.setColorAt(0, QColor(240, 60, 70));
  gu.setColorAt(1, QColor(180, 10, 30));
  QLinearGradient gl(P(0, 0.5), P(0, 1));
  gl.setColorAt(0, QColor(200, 20, 40));
  gl.setColorAt(0.4, QColor(236, 50, 64));
  gl.setColorAt(1, QColor(170, 10, 30));
  const QPen edge(QColor(110, 0, 20), qMax(0.8, w * 0.035), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(edge);
  p.setBrush(gl);
  // The lower lip is drawn first, so the upper lip's edge overlaps it where they meet.
  p.drawPath(lower);
  p.setBrush(gu);
  p.drawPath(upper);
  // Highlight on the lower lip.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 200, 205, 170));
  p.drawEllipse(QRectF(P(0.34, 0.66), P(0.56, 0.76)));
  p.restore();
}

// DejaVu Sans, sized in pixels, bold, without hinting and with antialiasing preferred. PlainFont
// is the same without bold.
QFont BoldFont(int pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(true);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QFont PlainFont(int pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// The outline is stroked first and the fill drawn over it, which covers the inner half of the
// stroke, so only about ow / 2 of outline shows outside the shape.
void DrawFancyText(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& outline,
                   qreal ow) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outline, ow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

// Box blur of radius r, run horizontally and then vertically, repeated passes times. A radius
// below 1 returns the image untouched and unconverted. Working on premultiplied pixels keeps
// colour from bleeding out of transparent areas.
void Blur(QImage& img, int r, int passes) {
  if (r < 1) return;
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = img.width(), h = img.height();
  // Holds one row or one column, four channels per pixel, so the sums read the values from before
  // this pass and not ones already overwritten.
  std::vector<int> buf(std::max(w, h) * 4);
  for (int pass = 0; pass < passes; ++pass) {
    // Horizontal.
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        buf[x * 4 + 0] = qAlpha(line[x]);
        buf[x * 4 + 1] = qRed(line[x]);
        buf[x * 4 + 2] = qGreen(line[x]);
        buf[x * 4 + 3] = qBlue(line[x]);
      }
      for (int x = 0; x < w; ++x) {
        int s[4] = {0, 0, 0, 0}, n = 0;
        for (int k = x - r; k <= x + r; ++k) {
          if (k < 0 || k >= w) continue;
          for (int c = 0; c < 4; ++c) s[c] += buf[k * 4 + c];
          ++n;
        }
        // The divisor is the full window width, 2r + 1; r = 2 divides by 5.
        const int d = 2 * r + 1;
        (void)n;
        line[x] = qRgba(s[1] / d, s[2] / d, s[3] / d, s[0] / d);
      }
    }
    // Vertical.
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        QRgb v = reinterpret_cast<QRgb*>(img.scanLine(y))[x];
        buf[y * 4 + 0] = qAlpha(v);
        buf[y * 4 + 1] = qRed(v);
        buf[y * 4 + 2] = qGreen(v);
        buf[y * 4 + 3] = qBlue(v);
      }
      for (int y = 0; y < h; ++y) {
        int s[4] = {0, 0, 0, 0};
        for (int k = y - r; k <= y + r; ++k) {
          if (k < 0 || k >= h) continue;
          for (int c = 0; c < 4; ++c) s[c] += buf[k * 4 + c];
        }
        const int d = 2 * r + 1;
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgba(s[1] / d, s[2] / d, s[3] / d, s[0] / d);
      }
    }
  }
}

// Fills shape in color on a transparent layer of the same size and pixel ratio, moved by offset.
// It blurs the layer three times and then draws it over the image.
void SoftShadow(QImage& into, const QPainterPath& shape, const QColor& color, QPointF offset, int blur) {
  QImage layer(into.size(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(into.devicePixelRatio());
  layer.fill(Qt::transparent);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    q.translate(offset);
    q.setPen(Qt::NoPen);
    q.setBrush(color);
    q.drawPath(shape);
  }
  // The blur radius is given in logical units and multiplied by the pixel ratio, so at scale 2 the
  // shadow's radius doubles with the picture.
  Blur(layer, blur * int(into.devicePixelRatio()), 3);
  QPainter p(&into);
  p.drawImage(0, 0, layer);
}

// Drops alpha and turns every pixel whose three channels are all at least limit into pure white.
// With limit 250, (251, 252, 255) becomes white but (249, 255, 255) stays. With forceBorder the
// one-pixel frame is whitened as well.
void CleanWhite(QImage& img, int limit, bool forceBorder) {
  img = img.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const bool border = forceBorder && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
      const QRgb v = line[x];
      if (border || (qRed(v) >= limit && qGreen(v) >= limit && qBlue(v) >= limit)) line[x] = qRgb(255, 255, 255);
    }
  }
}

// Flattens a picture onto white. Pixels with alpha below 128 become pure white, and the rest are
// blended over white with rounding. For example, channel 0 at alpha 128 gives (0 + 255 × 127 +
// 127) / 255 = 127.
QImage OnWhiteCutout(const QImage& argb) {
  // The straight, non-premultiplied format makes c the true colour for the blend.
  const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      const int a = qAlpha(in[x]);
      if (a < 128) {
        o[x] = qRgb(255, 255, 255);
        continue;
      }
      auto ch = [&](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      o[x] = qRgb(ch(qRed(in[x])), ch(qGreen(in[x])), ch(qBlue(in[x])));
    }
  }
  return out;
}

// Reports the path as given, without the scale suffix, and stops the whole generator.
static void Fail(const QString& path, const QString& what) {
  std::fprintf(stderr, "assetgen: cannot write %s: %s\n", qPrintable(path), qPrintable(what));
  std::exit(1);
}

// Written as 24-bit RGB, so any alpha is dropped.
void SaveBmp24(const QImage& img, const QString& path) {
  QImageWriter w(AtScale(path), "bmp");
  if (!w.write(img.convertToFormat(QImage::Format_RGB888))) Fail(path, w.errorString());
}

// Qt's PNG writer reads its compression from 0 (none) to 100. The pictures of scale 1
// keep the bytes they were made with; those at twice the size, four times as many
// pixels, are compressed in full.
int PngCompression() { return scale == 1 ? 9 : 100; }

void SavePngRgb(const QImage& img, const QString& path) {
  QImageWriter w(AtScale(path), "png");
  w.setCompression(PngCompression());
  if (!w.write(img.convertToFormat(QImage::Format_RGB888))) Fail(path, w.errorString());
}

// The only saver that keeps the alpha channel.
void SavePngArgb(const QImage& img, const QString& path) {
  QImageWriter w(AtScale(path), "png");
  w.setCompression(PngCompression());
  if (!w.write(img.convertToFormat(QImage::Format_ARGB32))) Fail(path, w.errorString());
}

// Quality is passed straight to Qt's JPEG writer, with optimised encoding.
void SaveJpg(const QImage& img, const QString& path, int quality) {
  QImageWriter w(AtScale(path), "jpeg");
  w.setQuality(quality);
  w.setOptimizedWrite(true);
  if (!w.write(img.convertToFormat(QImage::Format_RGB888))) Fail(path, w.errorString());
}

// The pixel size is w × scale by h × scale. The pixel ratio is set to scale, so a painter on the
// image works in the same w by h units on both passes. The pixels are left unfilled; WhiteCanvas
// and ClearCanvas fill them.
QImage Canvas(int w, int h) {
  QImage img(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  return img;
}

QImage WhiteCanvas(int w, int h) {
  QImage img = Canvas(w, h);
  img.fill(QColor(255, 255, 255));
  return img;
}

QImage ClearCanvas(int w, int h) {
  QImage img = Canvas(w, h);
  img.fill(Qt::transparent);
  return img;
}

}  // namespace gen

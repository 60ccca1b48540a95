// Ball pictures, the vanishing animation, the board background and the design-data pictures.
#include <QDir>
#include <QtMath>
#include <cstdio>
#include <functional>

#include "paint.h"

using namespace gen;

namespace {

QString Num4(int i) { return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')); }

// A four-pointed sparkle (star of light) centred at c with radius r.
void Sparkle(QPainter& p, QPointF c, qreal r, const QColor& col) {
  // Four quadratic curves join the top, right, bottom and left tips, and each control point sits
  // only 0.15 r from the centre on both axes, so the sides bow far inward into thin rays. For
  // example, with r = 4 at (16, 16) the tips lie at (16, 12) and (20, 16), and the control point
  // between them is (16.6, 15.4).
  QPainterPath s;
  s.moveTo(c.x(), c.y() - r);
  s.quadTo(c.x() + r * 0.15, c.y() - r * 0.15, c.x() + r, c.y());
  s.quadTo(c.x() + r * 0.15, c.y() + r * 0.15, c.x(), c.y() + r);
  s.quadTo(c.x() - r * 0.15, c.y() + r * 0.15, c.x() - r, c.y());
  s.quadTo(c.x() - r * 0.15, c.y() - r * 0.15, c.x(), c.y() - r);
  // Saving and restoring leaves the caller's pen, brush and hints untouched, so the frame loop can
  // keep drawing between calls.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawPath(s);
  p.restore();
}

}  // namespace

void MakeBallPictures(const QString& root) {
  const QString dir = root + QStringLiteral("/grafics/");
  for (int i = 0; i <= 10; ++i) {
    // The ball is painted on a transparent canvas so that OnWhiteCutout can judge each pixel's
    // coverage. Painting straight onto white would leave nothing to judge.
    QImage drawing = ClearCanvas(32, 32);
    {
      QPainter p(&drawing);
      // With the 1.5-pixel inset, the 29-pixel circle leaves a thin ring of background inside the
      // 32-pixel cell. The picture number serves as both the colour index and the mark.
      DrawBall(p, QRectF(1.5, 1.5, 29, 29), BallColor(i), i);
    }
    QImage img = OnWhiteCutout(drawing);
    // With limit 250 and the border forced, pure white should remain only in the background, as
    // paint.h describes.
    CleanWhite(img, 250, true);
    SaveBmp24(img, dir + QStringLiteral("QQ_Balls") + Num4(i) + QStringLiteral(".bmp"));
  }
  // The vanishing animation: a silver ball that shrinks into sparkles. Frames 0..3 are shown,
  // frame 4 is the last trace.
  const QColor silver(176, 182, 196);
  const QColor gold(255, 196, 40);
  const QColor violet(150, 90, 230);
  for (int f = 0; f <= 4; ++f) {
    QImage img = WhiteCanvas(32, 32);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      const QPointF c(16, 16);
      // Each entry is the ball radius of one frame. Frame 4 has radius 0, so the test below skips
      // the ball and only sparkles are left.
      const qreal radius[5] = {12.5, 9, 5.5, 2.5, 0};
      if (radius[f] > 0)
        DrawBall(p, QRectF(c.x() - radius[f], c.y() - radius[f], 2 * radius[f], 2 * radius[f]), silver);
      // Sparkles fly outwards.
      const qreal dist[5] = {9, 11, 12.5, 13, 13.5};
      const qreal size[5] = {3.5, 4.5, 4.5, 3.5, 2.2};
      for (int k = 0; k < 8; ++k) {
        // Eight sparkles sit 45 degrees apart. The extra f * 0.22 radians turns the ring a little
        // in each frame, up to 0.88 radians in frame 4.
        const qreal a = k * M_PI / 4 + f * 0.22;
        // Odd sparkles are violet, at 78% of the distance and 75% of the size. In frame 2, for
        // example, the gold ones lie 12.5 px out with size 4.5 and the violet ones 9.75 px out
        // with size 3.375.
        const qreal d = dist[f] * ((k % 2) ? 0.78 : 1.0);
        QPointF q(c.x() + d * qCos(a), c.y() + d * qSin(a));
        const QColor col = (k % 2) ? violet : gold;
        // In the last frame only the four gold sparkles are drawn.
        if (f == 4 && k % 2) continue;
        Sparkle(p, q, size[f] * ((k % 2) ? 0.75 : 1.0), col);
      }
      // A central flash appears in frames 1 to 3 with radius 5.5, 4 and 2.5, shrinking along with
      // the ball.
      if (f >= 1 && f <= 3) Sparkle(p, c, 7 - f * 1.5, QColor(255, 222, 90));
    }
    // These frames are painted straight onto white, so only CleanWhite runs and there is no cutout
    // step.
    CleanWhite(img, 250, true);
    SaveBmp24(img, dir + QStringLiteral("QQ_Anim") + Num4(f) + QStringLiteral(".bmp"));
  }
}

void MakeBackground(const QString& root) {
  // 11 x 12 cells of 32 pixels (352 x 384) plus a margin of 16 pixels on every side.
  const int W = 384, H = 416, M = 16;
  // The canvas is left unfilled because the gradient fill below covers every pixel.
  QImage img = Canvas(W, H);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The radius is 288 px. The corners lie about 283 px from the centre, so they come out almost at
  // the dark end colour.
  QRadialGradient g(QPointF(W / 2.0, H / 2.0), W * 0.75);
  g.setColorAt(0, QColor(255, 176, 60));
  g.setColorAt(1, QColor(238, 112, 8));
  p.fillRect(img.rect(), g);
  // Bubbles of light in the margin (deterministic).
  Rng rng(20070423);
  // The 90 bubbles get radii from 2 to 7 and alpha from 30 to 79. Their positions span the whole
  // picture, and the fixed seed keeps the layout the same on every run.
  for (int k = 0; k < 90; ++k) {
    const qreal x = rng.uniform() * W, y = rng.uniform() * H;
    const qreal r = 2 + rng.uniform() * 5;
    const int a = 30 + rng.below(50);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170, a));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // Outer bevel.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 214, 140), 2));
  p.drawLine(QPointF(1, H - 1), QPointF(1, 1));
  p.drawLine(QPointF(1, 1), QPointF(W - 1, 1));
  p.setPen(QPen(QColor(190, 80, 0), 2));
  p.drawLine(QPointF(W - 1, 1), QPointF(W - 1, H - 1));
  p.drawLine(QPointF(W - 1, H - 1), QPointF(1, H - 1));
  // The board lies sunk into the background: a soft frame around the board area.
  const QRectF board(M, M, W - 2 * M, H - 2 * M);
  // A light ring 5 px outside the board and a dark ring 2 px outside it give the sunken look.
  p.setPen(QPen(QColor(255, 236, 200), 3));
  p.drawRoundedRect(board.adjusted(-5, -5, 5, 5), 6, 6);
  p.setPen(QPen(QColor(176, 70, 0), 2));
  p.drawRoundedRect(board.adjusted(-2, -2, 2, 2), 3, 3);
  // The painter is ended so the drawing is complete before the image is saved.
  p.end();
  SaveBmp24(img, root + QStringLiteral("/grafics/BG_Orange.bmp"));
}

// --- design data -------------------------------------------------------------------------------

namespace {

QImage SignPicture(const QString& glyph, const QColor& ground) {
  const int S = 92;
  QImage img = Canvas(S, S);
  img.fill(ground);
  // The "i" gets 76 px, the "X" 70 px and any other glyph 72 px.
  QFont f = BoldFont(glyph == QStringLiteral("i") ? 76 : 72);
  if (glyph == QStringLiteral("X")) f = BoldFont(70);
  QPainterPath path;
  // addText puts the baseline at y = 0, so the glyph lies mostly above 0. The translate moves the
  // centre of its bounding box to the picture centre, less 2 px on each axis, which offsets the
  // 4-pixel shadow.
  path.addText(0, 0, f, glyph);
  const QRectF b = path.boundingRect();
  path.translate(S / 2.0 - b.center().x() - 2, S / 2.0 - b.center().y() - 2);
  // SoftShadow works on the image itself, so it runs before the painter is opened. The glyph
  // painted afterwards covers its own shadow.
  SoftShadow(img, path, QColor(90, 90, 90, 150), QPointF(4, 4), 2);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  p.drawPath(path);
  return img;
}

// A 64 x 66 button picture: draw paints on white, which is then cut away cleanly.
QImage ButtonPicture(const std::function<void(QPainter&)>& draw) {
  QImage drawing = ClearCanvas(64, 66);
  {
    QPainter p(&drawing);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  QImage img = OnWhiteCutout(drawing);
  // The limit here is 252 instead of the 250 the ball pictures use.
  CleanWhite(img, 252, true);
  return img;
}

QImage BallButton(const QColor& base, int kind) {
  // The ball, and a light symbol on it.
  return ButtonPicture([&](QPainter& p) {
    // A 56-pixel ball in the 64 x 66 picture leaves 4 px at the sides and 5 px at the top and
    // bottom.
    const QRectF r(4, 5, 56, 56);
    DrawBall(p, r, base);
    const QColor light(250, 252, 236), rim(0, 0, 0, 110);
    // The symbol gets a 44-pixel square inside the ball. Any kind other than 0, 1 or 2 leaves the
    // ball plain.
    const QRectF inner = r.adjusted(6, 6, -6, -6);
    if (kind == 0) DrawTick(p, inner, light, rim);
    if (kind == 1) DrawCross(p, inner, light, rim);
    if (kind == 2) DrawUTurn(p, inner, light, rim);
  });
}

QImage ShutUpButton() {
  return ButtonPicture([](QPainter& p) {
    // The lips are drawn first so that the ring and the bar lie over them.
    DrawLips(p, QRectF(10, 18, 44, 30));
    // Prohibition sign: a red ring with a diagonal bar from upper left to lower right.
    const QPointF c(32, 33);
    const qreal R = 26;
    p.setBrush(Qt::NoBrush);
    // Each stroke is drawn twice, first 8.5 px wide in dark red and then 6 px wide in red on top.
    // This leaves a dark edge of 1.25 px on both sides.
    p.setPen(QPen(QColor(120, 0, 0), 8.5));
    p.drawEllipse(c, R, R);
    p.setPen(QPen(QColor(228, 20, 30), 6));
    p.drawEllipse(c, R, R);
    // 0.7071 is about 1/sqrt(2), so the bar ends (d ≈ 18.4) fall on the circle at 45 degrees. Flat
    // caps keep the ends from reaching past the ring.
    const qreal d = R * 0.7071;
    p.setPen(QPen(QColor(120, 0, 0), 8.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
    p.setPen(QPen(QColor(228, 20, 30), 6, Qt::SolidLine, Qt::FlatCap));
    // The red bar is shorter by 1 px per axis at each end, so the dark stroke also shows at the
    // ends.
    p.drawLine(QPointF(c.x() - d + 1, c.y() - d + 1), QPointF(c.x() + d - 1, c.y() + d - 1));
  });
}

QImage LipsCursor() {
  // This picture is transparent and saved with alpha, with no white cutout.
  QImage img = ClearCanvas(32, 32);
  QPainter p(&img);
  DrawLips(p, QRectF(2, 7, 28, 19));
  return img;
}

QImage HandCursor() {
  // A white pointing hand with a black outline; the tip of the index finger is the hot spot (12, 1).
  QImage img = ClearCanvas(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline starts at the left side of the index finger and runs clockwise around the fingers,
  // the heel and the thumb. closeSubpath returns from (9.5, 20) up to (9.5, 4).
  QPainterPath h;
  h.moveTo(9.5, 4);
  h.cubicTo(9.5, 0.8, 14.5, 0.8, 14.5, 4);   // index finger tip, top at y = 1
  h.lineTo(14.5, 13);
  h.cubicTo(14.5, 10.5, 18.5, 10.5, 18.5, 13);  // middle finger
  h.lineTo(18.5, 14);
  h.cubicTo(18.5, 11.8, 22.5, 11.8, 22.5, 14.5);  // ring finger
  h.lineTo(22.5, 15.5);
  h.cubicTo(22.5, 13.5, 26.5, 13.5, 26.5, 16);  // little finger
  h.lineTo(26.5, 22);
  h.cubicTo(26.5, 27, 23.5, 30.5, 18.5, 30.5);
  h.lineTo(14, 30.5);
  h.cubicTo(10.5, 30.5, 9, 28.5, 7.5, 26);
  h.lineTo(3.5, 19.5);
  h.cubicTo(2.3, 17.5, 4.8, 15.6, 6.6, 17.2);
  h.lineTo(9.5, 20);
  h.closeSubpath();
  p.setPen(QPen(QColor(0, 0, 0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(h);
  // These strokes run from each gap between fingers down to y = 19 and separate the fingers inside
  // the filled shape.
  p.setPen(QPen(QColor(0, 0, 0), 1.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14.5, 13), QPointF(14.5, 19));
  p.drawLine(QPointF(18.5, 14), QPointF(18.5, 19));
  p.drawLine(QPointF(22.5, 15.5), QPointF(22.5, 19));
  return img;
}

QImage Title() {
  const int W = 574, H = 364;
  QImage img = Canvas(W, H);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, H);
  sky.setColorAt(0, QColor(22, 36, 112));
  sky.setColorAt(0.55, QColor(70, 48, 150));
  sky.setColorAt(1, QColor(120, 44, 140));
  p.fillRect(img.rect(), sky);
  // Little stars and soft bubbles.
  Rng rng(574364);
  for (int k = 0; k < 70; ++k) {
    const qreal x = rng.uniform() * W, y = rng.uniform() * H;
    const qreal r = 0.8 + rng.uniform() * 1.6;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 210, 90 + rng.below(120)));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  for (int k = 0; k < 14; ++k) {
    const qreal x = rng.uniform() * W, y = rng.uniform() * H;
    const qreal r = 10 + rng.uniform() * 26;
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // The painter is ended because SoftShadow writes to the image directly.
  p.end();

  // The name, each letter in a ball colour, with a white outline and a soft shadow.
  const QString name = QStringLiteral("Quonk-Tirrel");
  const QFont f = BoldFont(72);
  QPainterPath all;
  all.addText(0, 0, f, name);
  const QRectF b = all.boundingRect();
  // This centres the text horizontally using its ink bounds and puts the baseline at y = 128.
  const qreal ox = (W - b.width()) / 2 - b.left(), oy = 128;
  all.translate(ox, oy);
  SoftShadow(img, all, QColor(0, 0, 30, 200), QPointF(4, 5), 3);
  QPainter q(&img);
  q.setRenderHint(QPainter::Antialiasing);
  // There is one entry per character of the 12-character name, the hyphen included. The loops
  // index it by i, so a longer name would read past the end.
  const int letterColors[12] = {0, 1, 3, 5, 7, 9, 1, 0, 3, 5, 9, 7};
  // Each letter is placed at the summed advances of the letters before it, following the
  // whole-string path used for the shadow.
  qreal x = 0;
  QFontMetricsF fm(f);
  for (int i = 0; i < name.size(); ++i) {
    QPainterPath lp;
    lp.addText(x, 0, f, name.mid(i, 1));
    lp.translate(ox, oy);
    x += fm.horizontalAdvance(name.mid(i, 1));
    const QColor base = BallColor(letterColors[i]);
    // The gradient runs from 60 px above the baseline, where the colour is 150% lighter, to 4 px
    // below it, where it is 115% darker.
    QLinearGradient lg(0, oy - 60, 0, oy + 4);
    lg.setColorAt(0, base.lighter(150));
    lg.setColorAt(1, base.darker(115));
    // Each letter's 7-pixel white outline is painted over the letters drawn before it.
    DrawFancyText(q, lp, lg, QColor(255, 255, 250), 7);
  }
  // Draw the letters once more over the outlines of their neighbours.
  x = 0;
  // The second pass repaints every body with a thin dark edge on top of all the white outlines.
  // White then shows only around the outside of the word.
  for (int i = 0; i < name.size(); ++i) {
    QPainterPath lp;
    lp.addText(x, 0, f, name.mid(i, 1));
    lp.translate(ox, oy);
    x += fm.horizontalAdvance(name.mid(i, 1));
    const QColor base = BallColor(letterColors[i]);
    QLinearGradient lg(0, oy - 60, 0, oy + 4);
    lg.setColorAt(0, base.lighter(150));
    lg.setColorAt(1, base.darker(115));
    q.setPen(QPen(QColor(40, 20, 60), 1.5));
    q.setBrush(lg);
    q.drawPath(lp);
  }
  // Subtitle.
  {
    QPainterPath sp;
    const QFont sf = BoldFont(20);
    const QString sub = QStringLiteral("Das bunte Kugelspiel");
    sp.addText(0, 0, sf, sub);
    const QRectF sb = sp.boundingRect();
    // The subtitle is centred the same way, on a baseline at y = 162.
    sp.translate((W - sb.width()) / 2 - sb.left(), 162);
    DrawFancyText(q, sp, QColor(255, 240, 150), QColor(40, 20, 80), 4);
  }
  // The mascot: a big red ball with a face, bottom left; little balls around it and along the bottom.
  q.end();
  {
    QPainterPath sh;
    // The shadow ellipse is centred at x = 112, the mascot's centre (52 + 60), and sits just below
    // its bottom edge at y = 298.
    sh.addEllipse(QPointF(112, 302), 62, 12);
    SoftShadow(img, sh, QColor(0, 0, 0, 120), QPointF(0, 0), 4);
  }
  q.begin(&img);
  q.setRenderHint(QPainter::Antialiasing);
  const QRectF mascot(52, 178, 120, 120);
  DrawBall(q, mascot, BallColor(0));
  DrawFace(q, mascot);
  // A pyramid of balls to the right of the mascot, under the about-box texts.
  struct B {
    // The fields are the centre, the radius, and a value that serves as both colour index and
    // mark.
    qreal x, y, r;
    int c;
  };
  const B balls[] = {
      {214, 290, 19, 2}, {254, 290, 19, 1}, {294, 290, 19, 3}, {334, 290, 19, 4}, {374, 290, 19, 5},
      {414, 290, 19, 9}, {454, 290, 19, 7}, {494, 290, 19, 6}, {534, 290, 19, 1}, {234, 254, 19, 5},
      {274, 254, 19, 7}, {514, 254, 19, 3}, {474, 254, 19, 2}, {150, 330, 11, 3},  {186, 326, 12, 5},
      {540, 330, 13, 2}, {24, 44, 15, 1},   {548, 52, 17, 3},  {520, 22, 10, 7},  {60, 20, 9, 9},
  };
  for (const B& bb : balls) DrawBall(q, QRectF(bb.x - bb.r, bb.y - bb.r, 2 * bb.r, 2 * bb.r), BallColor(bb.c), bb.c);
  q.end();
  return img;
}

QImage Icon() {
  QImage img = ClearCanvas(128, 128);
  QPainter p(&img);
  // The icon is a single red ball with mark 0, saved with alpha.
  DrawBall(p, QRectF(6, 6, 116, 116), BallColor(0), 0);
  return img;
}

}  // namespace

void MakeDesignPictures(const QString& root) {
  const QString d = root + QStringLiteral("/design/");
  // The sign pictures use a beige ground, except sign_design, which uses white.
  const QColor beige(246, 238, 214);
  SavePngRgb(SignPicture(QStringLiteral("!"), beige), d + QStringLiteral("sign_exclamation.png"));
  SavePngRgb(SignPicture(QStringLiteral("?"), beige), d + QStringLiteral("sign_question.png"));
  SavePngRgb(SignPicture(QStringLiteral("X"), beige), d + QStringLiteral("sign_x.png"));
  SavePngRgb(SignPicture(QStringLiteral("i"), beige), d + QStringLiteral("sign_info.png"));
  SavePngRgb(SignPicture(QStringLiteral("i"), QColor(255, 255, 255)), d + QStringLiteral("sign_design.png"));
  // button_yes and tut_ok are drawn from the same arguments, so they come out the same.
  SavePngRgb(BallButton(QColor(40, 170, 40), 0), d + QStringLiteral("button_yes.png"));
  SavePngRgb(BallButton(QColor(214, 24, 32), 1), d + QStringLiteral("button_no.png"));
  SavePngRgb(ShutUpButton(), d + QStringLiteral("button_shutup.png"));
  SavePngRgb(BallButton(QColor(214, 30, 190), 2), d + QStringLiteral("tut_repeat.png"));
  SavePngRgb(BallButton(QColor(40, 170, 40), 0), d + QStringLiteral("tut_ok.png"));
  {
    // The tutorial marker follows the same cutout-and-clean steps as the ball pictures, but with
    // the rainbow ball.
    QImage drawing = ClearCanvas(32, 32);
    {
      QPainter p(&drawing);
      DrawRainbowBall(p, QRectF(1.5, 1.5, 29, 29));
    }
    QImage m = OnWhiteCutout(drawing);
    CleanWhite(m, 250, true);
    SavePngRgb(m, d + QStringLiteral("tut_marker.png"));
  }
  // The cursors and the icon keep their transparency; every other design picture is saved without
  // alpha.
  SavePngArgb(LipsCursor(), d + QStringLiteral("cursor_lips.png"));
  SavePngArgb(HandCursor(), d + QStringLiteral("cursor_hand.png"));
  SavePngRgb(Title(), d + QStringLiteral("title.png"));
  SavePngArgb(Icon(), d + QStringLiteral("icon.png"));
}

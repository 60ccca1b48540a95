#pragma once
// Pictures and fonts as the windows use them.
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include "runtime/Color.h"

namespace rt {

// A picture value: cheap to copy (shared), empty when no picture is set. Assigning
// one control's picture to another shows the same picture in both. A picture may hold
// more device pixels than it covers pixels (its pixmap's device pixel ratio).
class Picture {
 public:
  Picture() = default;
  explicit Picture(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}

  bool IsEmpty() const { return pixmap_.isNull(); }
  const QPixmap& Pixmap() const { return pixmap_; }
  // Its pixels as designed, whatever the pixels it holds.
  QSize Size() const { return pixmap_.deviceIndependentSize().toSize(); }

 private:
  QPixmap pixmap_;
};

// Loads a BMP, JPG or PNG file, or a compiled-in resource (":/design/..."). Pass a
// path that exists as written (resolve the program's relative names with AppFile).
// Error 53 when the file is missing or no regular file (a folder, a FIFO, a device),
// 481 when it is no readable picture or a damaged one (cut short). On a screen of more
// than one device pixel per pixel, the same picture drawn at twice the size is taken
// where it stands beside the file under Qt's name for it ("name@2x.ext").
Picture LoadPicture(const QString& path);
// Draws the picture from the painter's origin at its size as designed, laid out at the
// layout scale (Twips.h). Where that comes to a fractional number of the device's pixels
// per pixel of the picture, it is scaled smoothly; whole numbers keep its pixels crisp.
void DrawPicture(QPainter& painter, const Picture& picture);

// A picture for a picture button: its pure white ground lets the button face show through.
Picture LoadButtonPicture(const QString& path);
// The size in pixels of the picture in a file, read from its header; empty when the path
// names no regular file or no picture.
QSize PictureSize(const QString& path);

// A font by its design name and point size at 96 dpi, laid out at the layout scale
// (Twips.h). "MS Sans Serif" and "MS Serif" stand for the sans and serif faces installed
// with the program.
QFont MakeFont(const QString& name, double points, bool bold = false, bool underline = false);
// The design default of windows and controls: "MS Sans Serif" 8.25 pt.
QFont DefaultFont();

}  // namespace rt

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <span>

#include "display/window_shape.h"
#include "model/cell.h"

class QPainter;
class QRegion;

// Draws cells, each with its picture stretched to the cell's size: the fill scaled
// smoothly, the one-pixel border kept sharp. Pictures are drawn from the source at the
// screen's device pixel size (sharp on a screen of ratio 2 as well) and kept per picture
// and size, so a clock tick only copies prepared pixmaps.
class CellPainter {
 public:
  using PictureSource = QImage (*)(int swatch);
  explicit CellPainter(PictureSource source) : source_(source) {}

  // Which cells Paint draws: all of them (the window's shape hides the dark ones), or only
  // the lit ones.
  enum class Cells { All, Lit };
  // Draws the cells that meet `dirty`. A cell with no area is drawn as nothing.
  void Paint(QPainter& painter, std::span<const Cell> cells, const QRegion& dirty, Cells which);

 private:
  struct Key {
    int swatch;
    int width;  // in device pixels
    int height;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& k, size_t salt = 0) {
      return qHashMulti(salt, k.swatch, k.width, k.height);
    }
  };
  const QPixmap& PixmapFor(int swatch, QSize deviceSize, qreal ratio);

  PictureSource source_;
  QHash<Key, QPixmap> pixmaps_;
};

// A rectangle of the core as Qt's.
inline QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}

// A picture with a one-pixel border stretched to `size`: the border stays one crisp line
// (or as many whole pixels as the stretch gives it), the inside is scaled smoothly.
QImage StretchPicture(const QImage& picture, QSize size);

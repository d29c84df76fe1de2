// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cell_painter.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

// Cells are cached up to this many device pixels a side; larger ones (only a settings
// file edited by hand makes them) are drawn straight from the picture each time.
constexpr int kLargestCachedSide = 2048;
// Pixmaps kept at the most; scaling through many sizes leaves old ones behind.
constexpr int kMostCachedPixmaps = 96;

}  // namespace

QImage StretchPicture(const QImage& picture, QSize size) {
  const QImage src = picture.convertToFormat(QImage::Format_RGB32);
  const int w = size.width();
  const int h = size.height();
  if (w <= 0 || h <= 0 || src.isNull()) return {};
  // The border's width grows with the stretch, in whole pixels, at least one.
  const int bx = std::max(1, static_cast<int>(std::lround(double(w) / src.width())));
  const int by = std::max(1, static_cast<int>(std::lround(double(h) / src.height())));
  if (w <= 2 * bx || h <= 2 * by || src.width() <= 2 || src.height() <= 2)
    return src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

  QImage out(w, h, QImage::Format_RGB32);
  QPainter p(&out);
  const int sw = src.width();
  const int sh = src.height();
  p.drawImage(bx, by,
              src.copy(1, 1, sw - 2, sh - 2)
                  .scaled(w - 2 * bx, h - 2 * by, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  // The border lines, each stretched along its length pixel for pixel.
  auto line = [&](QRect from, QRect to) {
    p.drawImage(to.topLeft(),
                src.copy(from).scaled(to.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  };
  line(QRect(0, 0, 1, sh), QRect(0, 0, bx, h));            // left
  line(QRect(sw - 1, 0, 1, sh), QRect(w - bx, 0, bx, h));  // right
  line(QRect(0, 0, sw, 1), QRect(0, 0, w, by));            // top
  line(QRect(0, sh - 1, sw, 1), QRect(0, h - by, w, by));  // bottom
  return out;
}

const QPixmap& CellPainter::PixmapFor(int swatch, QSize deviceSize, qreal ratio) {
  const Key key{swatch, deviceSize.width(), deviceSize.height()};
  auto it = pixmaps_.find(key);
  if (it != pixmaps_.end()) return *it;
  if (pixmaps_.size() >= kMostCachedPixmaps) pixmaps_.clear();
  QPixmap pixmap = QPixmap::fromImage(StretchPicture(source_(swatch), deviceSize));
  pixmap.setDevicePixelRatio(ratio);
  return *pixmaps_.insert(key, pixmap);
}

void CellPainter::Paint(QPainter& painter, std::span<const Cell> cells, const QRegion& dirty,
                        Cells which) {
  const qreal ratio = painter.device()->devicePixelRatioF();
  for (const Cell& c : cells) {
    if (which == Cells::Lit && !c.Visible) continue;
    const QRect seen = ToQRect(SeenPartOf(c));
    if (seen.isEmpty() || !dirty.intersects(seen)) continue;
    const QSize device(static_cast<int>(std::lround(c.Width * ratio)),
                       static_cast<int>(std::lround(c.Height * ratio)));
    if (device.width() > kLargestCachedSide || device.height() > kLargestCachedSide) {
      painter.save();
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(c.Left, c.Top, c.Width, c.Height), source_(c.picture.swatch));
      painter.restore();
      continue;
    }
    painter.drawPixmap(c.Left, c.Top, PixmapFor(c.picture.swatch, device, ratio));
  }
}

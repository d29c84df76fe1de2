// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/swatch_pictures.h"

#include <QString>

// Decodes the bitmap from the program's Qt resources on each call, keeping no copy.
QImage SwatchImage(int index) {
  if (index < 1 || index > 12) index = 1;
  return QImage(QStringLiteral(":/swatches/swatch%1.bmp").arg(index));
}

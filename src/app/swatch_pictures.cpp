// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/swatch_pictures.h"

#include <QImageReader>
#include <QString>

// Reads a picture in one fixed format, null if that fails; SwatchImage turns a palette index into
// a resource path for it.
QImage ProgramPicture(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage SwatchImage(int index) {
  if (index < 1 || index > 12) index = 1;
  return ProgramPicture(QStringLiteral(":/swatches/swatch%1.bmp").arg(index), "BMP");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// A picture the program carries, read as the format named (its resources' "PNG", "BMP"),
// by Qt's own reader of that format: a picture read without a format, or with a format and
// Qt's guessing left on, has Qt load every image plugin it has to ask whether it is theirs.
QImage ProgramPicture(const QString& path, const char* format);

// The picture of palette swatch 1 to 12 as the program carries it (":/swatches/swatchN.bmp",
// made by assets/make_assets.py): swatch 2 is a 19 x 9 bar, the others are 32 x 32. Any
// other index gives swatch 1.
QImage SwatchImage(int index);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The picture of palette swatch 1 to 12 as the program carries it (":/swatches/swatchN.bmp",
// made by assets/make_assets.py): swatch 2 is a 19 x 9 bar, the others are 32 x 32. Any
// other index gives swatch 1.
QImage SwatchImage(int index);

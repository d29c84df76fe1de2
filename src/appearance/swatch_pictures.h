#pragma once

#include <QImage>

// The picture of palette swatch 1 to 12: a one-pixel border round a diagonal gradient
// in the swatch's colours (swatch 2 is a 19 x 9 bar, the others 32 x 32). Any other
// index gives swatch 1.
QImage SwatchImage(int index);

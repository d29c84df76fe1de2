// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/swatch_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <climits>

namespace {

// Checks SwatchImage against the bitmap files in the source tree, by size and content for indexes
// 1 to 12, then for indexes outside that range.
QImage Committed(int index) {
  return QImage(QStringLiteral(LUMORA_SOURCE_DIR "/assets/swatches/swatch%1.bmp").arg(index));
}

TEST(SwatchImage, EachIndexGivesItsEmbeddedBitmap) {
  for (int index = 1; index <= 12; ++index) {
    const QImage image = SwatchImage(index);
    ASSERT_FALSE(image.isNull()) << "swatch " << index;
    EXPECT_EQ(image.size(), index == 2 ? QSize(19, 9) : QSize(32, 32)) << "swatch " << index;
    EXPECT_EQ(image, Committed(index)) << "swatch " << index;
  }
}

TEST(SwatchImage, AnyOtherIndexGivesSwatchOne) {
  const QImage first = Committed(1);
  // Two null images compare equal, so an unreadable file must stop the test before the loop.
  ASSERT_FALSE(first.isNull());
  for (int index : {0, -1, 13, INT_MIN, INT_MAX}) EXPECT_EQ(SwatchImage(index), first) << index;
}

}  // namespace

#include "appearance/swatch_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <array>

namespace {

struct SwatchLook {
  QRgb border;
  QRgb from;  // top-left
  QRgb to;    // bottom-right
};

constexpr std::array<SwatchLook, 12> kLooks = {{
    {0x001C76, 0x5671E1, 0x5FA4F9},  // 1 royal blue
    {0xAB0A0A, 0xF40101, 0x720000},  // 2 red bar
    {0x000000, 0xEFC22D, 0xF3D331},  // 3 golden yellow
    {0x000000, 0xF1C82F, 0xFDF93A},  // 4 yellow
    {0x000000, 0x2744D9, 0x5EA2F9},  // 5 blue
    {0x000000, 0xCFCFD0, 0xF3F3F4},  // 6 light grey
    {0x000000, 0xD16E23, 0xECAF3A},  // 7 orange
    {0x000000, 0xB61F03, 0xD96C5D},  // 8 brick red
    {0x000000, 0x3E6D1A, 0x68AE35},  // 9 dark green
    {0x000000, 0x06FF06, 0xB0FFA4},  // 10 vivid green
    {0x000000, 0x2B2D2F, 0x1A1B1C},  // 11 charcoal
    {0x000000, 0x5A5A5A, 0x7D7D7D},  // 12 mid grey
}};

}  // namespace

QImage SwatchImage(int index) {
  if (index < 1 || index > 12) index = 1;
  const SwatchLook& look = kLooks[static_cast<std::size_t>(index - 1)];
  const QSize size = index == 2 ? QSize(19, 9) : QSize(32, 32);
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient fill(0, 0, size.width(), index == 2 ? 0 : size.height());
  fill.setColorAt(0, QColor::fromRgb(look.from));
  if (index == 1) {  // glossy: a light band on top, darkest just below it
    fill.setColorAt(0.30, QColor::fromRgb(0x5D8DEE));
    fill.setColorAt(0.36, QColor::fromRgb(0x182ACE));
  }
  fill.setColorAt(1, QColor::fromRgb(look.to));
  p.fillRect(image.rect(), fill);
  p.setPen(QColor::fromRgb(look.border));
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  return image;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/colour_settings_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "app/cell_painter.h"
#include "app/swatch_pictures.h"
#include "appearance/colour_window.h"

namespace {

// Builds the colour settings window from the header, swatch and row tables and turns what the user
// does in it into signals. The constructor lays the controls out once, gathers their rectangles
// into the window's shape and registers headers and swatches as handles, whose clicks come back
// through handleClicked. Sync carries the model's place and visibility into the window; moveEvent
// and closeEvent report the window's own changes the other way.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// The pixel size at which every word of every caption fits its header: where the
// window's font draws wider than the one it was made for, words would be cut at the
// headers' edges.
int FittingPixelSize(QFont font, const std::vector<QLabel*>& headers) {
  // Words are measured singly because the labels wrap at spaces; the width check keeps 4 pixels
  // spare.
  const auto fits = [&headers](const QFont& f) {
    for (const QLabel* h : headers)
      for (const QString& word : h->text().split(QLatin1Char(' ')))
        if (QFontMetrics(f).horizontalAdvance(word) > h->width() - 4) return false;
    return true;
  };
  while (!fits(font) && font.pixelSize() > 7) font.setPixelSize(font.pixelSize() - 1);
  // 7 is the floor: from 11 the loop takes at most four steps, and 7 is returned even when a word
  // is still too wide.
  return font.pixelSize();
}

// A swatch of the window, which knows its entry in the swatch table.
class SwatchLabel : public QLabel {
 public:
  SwatchLabel(const ColourSwatch& swatch, QWidget* parent) : QLabel(parent), entry(swatch) {}
  // Held by reference because swatchClicked passes this address on: the entry must outlive the
  // label.
  const ColourSwatch& entry;
};

}  // namespace

ColourSettingsWindow::ColourSettingsWindow(const QIcon& icon) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Настройки цветов"));
  setWindowIcon(icon);
  setFont(WindowFont());
  setFixedSize(kColourWindowWidth, kColourWindowHeight);  // floats under a tiling manager too

  std::vector<QRect> shape;
  std::vector<QLabel*> headers;
  const qreal ratio = devicePixelRatioF();
  for (const ColourHeader& h : kColourHeaders) {
    auto* label = new QLabel(Text(h.caption), this);
    label->setObjectName(Text(h.name));
    label->setGeometry(h.Left, kColourHeaderTop, kColourControlSize, kColourControlSize);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    headers.push_back(label);
    // Without this the label would not paint the palette's Window colour set below.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    label->setPalette(pal);
    AddHandle(label);
    shape.push_back(label->geometry());
  }
  // Fitted only now, since one size has to suit all the headers' texts and widths.
  QFont captions = font();
  captions.setPixelSize(FittingPixelSize(captions, headers));
  for (QLabel* h : headers) h->setFont(captions);
  for (const ColourSwatch& s : kColourSwatches) {
    auto* swatch = new SwatchLabel(s, this);
    swatch->setObjectName(Text(s.name));
    // The table counts columns and rows from 1: column 1 takes kColourHeaders[0].
    swatch->setGeometry(kColourHeaders[static_cast<std::size_t>(s.column - 1)].Left,
                        kColourRowTops[static_cast<std::size_t>(s.row - 1)], kColourControlSize,
                        kColourControlSize);
    // Drawn in device pixels: at ratio 2 the picture has twice the pixels a side, and
    // setDevicePixelRatio brings it back to the control's size.
    const int side = qRound(kColourControlSize * ratio);
    QPixmap picture = QPixmap::fromImage(StretchPicture(SwatchImage(s.row), QSize(side, side)));
    picture.setDevicePixelRatio(ratio);
    swatch->setPixmap(picture);
    AddHandle(swatch);
    shape.push_back(swatch->geometry());
  }
  auto* close = new QPushButton(Text(kColourCloseCaption), this);
  close->setObjectName(QStringLiteral("Button1"));
  close->setGeometry(kColourCloseLeft, kColourCloseTop, kColourCloseSize, kColourCloseSize);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  shape.push_back(close->geometry());
  SetShape(shape);

  connect(this, &FramelessWindow::handleClicked, this, [this](QWidget* control) {
    if (const auto* swatch = dynamic_cast<const SwatchLabel*>(control))
      emit swatchClicked(&swatch->entry);  // a header is no swatch
  });
}

void ColourSettingsWindow::Sync(const ColourWindowState& state) {
  PlaceAt(QPoint(state.Left, state.Top));
  if (isVisible() != state.Visible) setVisible(state.Visible);
}

// Qt hides the window only after this returns, so isVisible() is still true while directly
// connected slots of closed() run.
void ColourSettingsWindow::closeEvent(QCloseEvent* event) {
  event->accept();  // hidden, kept for the next show
  emit closed();
}

// Sync's own placing can arrive here too; the controller runs its handler as AlreadyShown, so no
// new Sync follows.
void ColourSettingsWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  emit placeChanged(pos());
}

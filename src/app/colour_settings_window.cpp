#include "app/colour_settings_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "app/main_window.h"
#include "appearance/colour_window.h"
#include "appearance/swatch_pictures.h"
#include "display/cell_painter.h"

namespace {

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
  const auto fits = [&headers](const QFont& f) {
    for (const QLabel* h : headers)
      for (const QString& word : h->text().split(QLatin1Char(' ')))
        if (QFontMetrics(f).horizontalAdvance(word) > h->width() - 4) return false;
    return true;
  };
  while (!fits(font) && font.pixelSize() > 7) font.setPixelSize(font.pixelSize() - 1);
  return font.pixelSize();
}

}  // namespace

TForm2::TForm2(TForm1& form1) : form1_(form1) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Настройки цветов"));
  setWindowIcon(form1.windowIcon());
  setFont(WindowFont());
  resize(kColourWindowWidth, kColourWindowHeight);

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
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    label->setPalette(pal);
    AddHandle(label);
    shape.push_back(label->geometry());
  }
  QFont captions = font();
  captions.setPixelSize(FittingPixelSize(captions, headers));
  for (QLabel* h : headers) h->setFont(captions);
  for (const ColourSwatch& s : kColourSwatches) {
    auto* swatch = new QLabel(this);
    swatch->setObjectName(Text(s.name));
    swatch->setGeometry(kColourHeaders[static_cast<std::size_t>(s.column - 1)].Left,
                        kColourRowTops[static_cast<std::size_t>(s.row - 1)], kColourControlSize,
                        kColourControlSize);
    const int side = qRound(kColourControlSize * ratio);
    QPixmap picture = QPixmap::fromImage(StretchPicture(SwatchImage(s.row), QSize(side, side)));
    picture.setDevicePixelRatio(ratio);
    swatch->setPixmap(picture);
    swatch->setProperty("row", s.row);
    swatch->setProperty("column", s.column);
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
    const QVariant row = control->property("row");
    if (!row.isValid()) return;  // a header
    const int column = control->property("column").toInt();
    form1_.Run([&] { ColourSwatchClick(form1_.model_, column, row.toInt()); });
  });
  connect(this, &FramelessWindow::moved, this,
          [this] { form1_.Run([this] { Form2Dragged(form1_.model_); }); });
  form1_.AttachColourWindow(this);
}

void TForm2::closeEvent(QCloseEvent* event) {
  form1_.Run([this] { ColourFormClose(form1_.model_); });
  event->accept();  // hidden, kept for the next show
}

void TForm2::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The model follows the window's place, so a tick during a drag leaves it where it is.
  form1_.model_.Form2.Left = x();
  form1_.model_.Form2.Top = y();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window machinery every frameless window of the program uses: drags from its own
// area and from its handles, clicks that stay clicks, and the shape.
#include "app/frameless_window.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sends a mouse event to `w` at its point `at` with the left button as given.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent e(type, QPointF(at), global,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Drag(QWidget* w, QPoint from, QPoint by) {
  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The widget itself moves with the window, so each step is seen from where it is now.
  const QPoint startGlobal = w->mapToGlobal(from);
  for (int i = 1; i <= 4; ++i) {
    const QPoint global = startGlobal + by * i / 4;
    Mouse(w, QEvent::MouseMove, w->mapFromGlobal(global), Qt::LeftButton);
  }
  Mouse(w, QEvent::MouseButtonRelease, w->mapFromGlobal(startGlobal + by), Qt::NoButton);
}

struct Window {
  FramelessWindow window;
  QPushButton* button = new QPushButton(&window);
  QLabel* label = new QLabel(&window);
  QPushButton* plain = new QPushButton(&window);  // no handle: never drags

  Window() {
    window.setGeometry(100, 100, 300, 200);
    button->setGeometry(10, 10, 20, 20);
    label->setGeometry(40, 10, 20, 20);
    plain->setGeometry(70, 10, 20, 20);
    window.AddHandle(button);
    window.AddHandle(label);
    window.show();
  }

  QSignalSpy moved{&window, &FramelessWindow::moved};
  QSignalSpy buttonClicks{button, &QPushButton::clicked};
  QSignalSpy handleClicks{&window, &FramelessWindow::handleClicked};
};

}  // namespace

class FramelessWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void dragsFromItsOwnAreaAndFromHandles() {
    // Offscreen there is no window manager to move the window: it follows by hand.
    struct Case {
      const char* from;
      QPoint by;
    };
    for (const Case c :
         {Case{"window", {30, 12}}, Case{"button", {-25, 40}}, Case{"label", {60, 0}}}) {
      Window w;
      QVERIFY(QTest::qWaitForWindowExposed(&w.window));
      const QPoint before = w.window.pos();
      QWidget* source = c.from == QLatin1String("window")   ? &w.window
                        : c.from == QLatin1String("button") ? static_cast<QWidget*>(w.button)
                                                            : w.label;
      Drag(source, source == &w.window ? QPoint(150, 150) : QPoint(5, 5), c.by);
      QCOMPARE(w.window.pos(), before + c.by);
      QCOMPARE(w.moved.count(), 1);
      QCOMPARE(w.buttonClicks.count(), 0);  // the end of a drag is no click
      QCOMPARE(w.handleClicks.count(), 0);
    }
  }

  void pressAndReleaseIsAClick() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint before = w.window.pos();
    Drag(w.button, {5, 5}, {1, 1});  // a twitch shorter than the drag distance
    Drag(w.label, {5, 5}, {0, 0});
    Drag(w.plain, {5, 5}, {40, 40});  // no handle: a click, never a drag
    QCOMPARE(w.window.pos(), before);
    QCOMPARE(w.moved.count(), 0);
    QCOMPARE(w.buttonClicks.count(), 1);
    QCOMPARE(w.handleClicks.count(), 1);
    QCOMPARE(w.handleClicks.first().first().value<QWidget*>(), static_cast<QWidget*>(w.label));
  }

  void shapeIsTheUnionOfTheVisibleRectanglesWithinTheWindow() {
    Window w;
    const QRect rects[] = {{0, 0, 10, 10}, {5, 5, 10, 10}, {290, 190, 50, 50}};
    w.window.SetShape(rects);
    QRegion expected = QRegion(0, 0, 10, 10).united(QRegion(5, 5, 10, 10));
    expected = expected.united(QRegion(290, 190, 10, 10));
    QCOMPARE(w.window.mask(), expected);
  }

  // What the window system is given (an X shape, where there is one) keeps every slot,
  // each cut to the window: a part that starts left of it, one past its corner, one wholly
  // outside (an empty slot), one inside.
  void everyPartOfTheShapeIsCutToTheWindow() {
    Window w;  // 300 x 200
    const QRect given[] = {{-1, 0, 17, 17}, {290, 190, 50, 50}, {400, 10, 5, 5}, {20, 30, 5, 5}};
    w.window.SetShape(given);
    const std::vector<QRect> cut = {{0, 0, 16, 17}, {290, 190, 10, 10}, {}, {20, 30, 5, 5}};
    QCOMPARE(w.window.Shape(), cut);
    // Cut to the size the window has when the shape is given.
    w.window.setFixedSize(400, 250);
    w.window.SetShape(given);
    QCOMPARE(w.window.Shape()[1], QRect(290, 190, 50, 50));
  }
};

QTEST_MAIN(FramelessWindowTest)
#include "frameless_window_test.moc"

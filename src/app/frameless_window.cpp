// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frameless_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "app/platform.h"

namespace {

// The union of many rectangles, joined pairwise: several times faster than adding them
// one by one, which the once-a-second shape update would otherwise spend most time on.
QRegion UnionOf(std::span<const QRect> rects) {
  if (rects.empty()) return {};
  if (rects.size() == 1) return QRegion(rects.front());
  const std::size_t half = rects.size() / 2;
  return UnionOf(rects.first(half)).united(UnionOf(rects.subspan(half)));
}

// How long after a window manager's move its last steps are still taken as part of it.
constexpr int kMoveSettlingMs = 1000;

}  // namespace

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent), paintsShape_(ShapesArePainted()) {
  setWindowFlag(Qt::FramelessWindowHint);
  // The program places its windows itself, (0,0) included: the window manager is told the
  // place (it would choose one for a window whose place is left open, whatever it is).
  setAttribute(Qt::WA_Moved);
  // Where the screen shows a window whole, what is not painted must be see-through.
  if (paintsShape_) setAttribute(Qt::WA_TranslucentBackground);
  systemMoveWatch_.setInterval(30);
  connect(&systemMoveWatch_, &QTimer::timeout, this, &FramelessWindow::WatchSystemMove);
}

void FramelessWindow::SetShape(std::span<const QRect> visible) {
  if (std::equal(visible.begin(), visible.end(), shape_.begin(), shape_.end()) &&
      shapedWindow_ == winId())
    return;
  const std::vector<QRect> before =
      shapedWindow_ == winId() ? std::move(shape_) : std::vector<QRect>{};
  shape_.assign(visible.begin(), visible.end());
  shapedWindow_ = winId();
  if (ChangeShape(this, before, shape_, paintsShape_)) return;
  if (paintsShape_) {
    // The shape takes the mouse and nothing else: the widget's own mask would also keep
    // the window from painting outside it, so a cell that darkens would stay on the screen.
    if (QWindow* w = windowHandle()) w->setMask(UnionOf(shape_) & rect());
    return;
  }
  // Through Qt's mask. Qt sends it with the next frame; a shape that only shrinks (a
  // digit that only darkens cells) has none, so it goes out now.
  setMask(UnionOf(shape_) & rect());
  FlushWindowSystem();
}

void FramelessWindow::LetWindowSystemRepaint() {
  // A window that paints its shape repaints what changes itself.
  windowSystemRepaints_ = !paintsShape_;
}

void FramelessWindow::KeepCopyOnWindowSystem() {
  if (!windowSystemRepaints_ || !windowHandle() || !windowHandle()->isExposed()) return;
  pictureChanged_ = false;
  // What the window shows, painted afresh (the faces draw every cell; the shape shows
  // the lit ones). Until the copy is there, Qt is told of every uncovered part.
  const bool kept = SetBackgroundPicture(this, grab().toImage());
  ReportUncoveredParts(this, !kept);
}

bool FramelessWindow::event(QEvent* event) {
  const bool done = QWidget::event(event);
  // The window manager's last steps of a move may come after the button is up (a busy
  // compositor): the move's end is told again with each, so what follows the window
  // follows it to where it stopped.
  if (event->type() == QEvent::Move && !moveSettling_.hasExpired()) emit moved();
  if (event->type() == QEvent::UpdateRequest && pictureChanged_)
    KeepCopyOnWindowSystem();  // it has painted what changed
  return done;
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window's first paint after it is shown follows its exposure, not an update.
  if (watched == windowHandle() && event->type() == QEvent::Expose)
    QTimer::singleShot(0, this, &FramelessWindow::KeepCopyOnWindowSystem);
  return HandleDrag(watched, event) || QWidget::eventFilter(watched, event);
}

void FramelessWindow::AddHandle(QWidget* control) {
  control->installEventFilter(this);
}

void FramelessWindow::SetStaysOnTop(bool above) {
  if (above == onTop_) return;
  onTop_ = above;
  // On X11 the state goes straight to the window manager: changing Qt's own flag would
  // make Qt replace the X window at its next show, and the new one would have a taskbar
  // entry. Elsewhere the window's own flag does it in place.
  if (!::SetStaysOnTop(this, above) && windowHandle())
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, above);
}

void FramelessWindow::PlaceAt(QPoint topLeft) {
  if (pos() == topLeft) return;
  move(topLeft);
}

void FramelessWindow::showEvent(QShowEvent* event) {
  // No taskbar entry, and the stacking the window is to have, asked for before the window
  // is mapped (the window manager forgets both when the window is hidden).
  if (!event->spontaneous()) {
    SetWindowStateBeforeMap(this, onTop_);
    // Qt needs to see the window exposed once it is mapped; the copy is made after that.
    ReportUncoveredParts(this, true);
    windowHandle()->installEventFilter(this);
    // Qt may have made a new native window since: it gets the shape anew.
    if (shapedWindow_ != winId() && !shape_.empty()) SetShape(std::vector<QRect>(shape_));
  }
  QWidget::showEvent(event);
}

void FramelessWindow::mousePressEvent(QMouseEvent* event) {
  if (!Press(this, event)) QWidget::mousePressEvent(event);
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!Move(this, event)) QWidget::mouseMoveEvent(event);
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!Release(this, event)) QWidget::mouseReleaseEvent(event);
}

bool FramelessWindow::HandleDrag(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && w->window() == this) {
    auto* me = static_cast<QMouseEvent*>(event);  // one of the three mouse events above
    switch (type) {
      case QEvent::MouseButtonPress:
        if (Press(w, me)) return true;
        break;
      case QEvent::MouseMove:
        if (Move(w, me)) return true;
        break;
      case QEvent::MouseButtonRelease:
        if (Release(w, me)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

bool FramelessWindow::Press(QWidget* source, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  pressSource_ = source;
  pressGlobal_ = event->globalPosition().toPoint();
  pressWindowPos_ = pos();
  dragging_ = false;
  draggingByHand_ = false;
  // A button or a box still gets its press; a handle that takes no input (a picture, a
  // caption) hands it to nobody else, so it does not reach the window as a press of its own.
  if (source != this)
    return !qobject_cast<QAbstractButton*>(source) && source->focusPolicy() == Qt::NoFocus;
  dragging_ = true;
  draggingByHand_ = !windowHandle()->startSystemMove();
  // A click quicker than the window manager could leave its move hanging on the mouse
  // with no button held: watch the button and call the move off once it is up.
  if (!draggingByHand_) systemMoveWatch_.start();
  return true;
}

bool FramelessWindow::Move(QWidget* source, QMouseEvent* event) {
  if (pressSource_ != source || !(event->buttons() & Qt::LeftButton)) return false;
  const QPoint now = event->globalPosition().toPoint();
  if (!dragging_) {
    if ((now - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) return false;
    dragging_ = true;
    draggingByHand_ = true;
    if (auto* b = qobject_cast<QAbstractButton*>(source)) b->setDown(false);  // no click
  }
  if (draggingByHand_) move(pressWindowPos_ + (now - pressGlobal_));
  return true;
}

bool FramelessWindow::Release(QWidget* source, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressSource_ != source) return false;
  const bool wasDragging = dragging_;
  pressSource_ = nullptr;
  dragging_ = false;
  if (wasDragging) {
    if (draggingByHand_) emit moved();
    draggingByHand_ = false;
    return true;  // the end of a drag is no click
  }
  if (source != this && !qobject_cast<QAbstractButton*>(source)) emit handleClicked(source);
  return false;
}

void FramelessWindow::WatchSystemMove() {
  if (LeftButtonHeld()) return;
  systemMoveWatch_.stop();
  CancelSystemMove(this);  // ignored when the move has already ended with the release
  pressSource_ = nullptr;
  dragging_ = false;
  moveSettling_.setRemainingTime(kMoveSettlingMs);
  emit moved();
}

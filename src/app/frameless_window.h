// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <span>
#include <vector>

class QMouseEvent;

// A frameless top-level window of the program: seen and clickable only within its shape,
// kept off the taskbar, above other windows on request, and dragged by any part of it.
// A press on the window's own area (what it paints itself) hands the window to the window
// manager's move at once; a press on a control added with AddHandle stays a click until
// the mouse moves past the drag distance, and from then on the window follows by hand.
class FramelessWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FramelessWindow(QWidget* parent = nullptr);

  // Only these rectangles are seen and take the mouse; elsewhere the window shows, and
  // lets clicks through to, what lies below. The change is sent at once. A window whose
  // parts come and go gives every part a slot of its own, an empty rectangle while the
  // part is not shown: then only the slots that change are sent.
  // Whatever of a rectangle lies outside the window is left out. Set the window's size
  // first.
  void SetShape(std::span<const QRect> visible);
  // The shape as last given, each slot cut to the window.
  const std::vector<QRect>& Shape() const { return shape_; }
  // From now on the window system keeps a copy of what the window shows and paints the
  // parts that come into sight from it (where the shape grows, or another window moves
  // away), so that a change of shape alone wakes nothing in the program.
  void LetWindowSystemRepaint();
  // What the window shows has changed (more than a blinking cursor or a hover): the copy
  // is made anew after the next paint.
  void PictureChanged() { pictureChanged_ = true; }
  // Press-then-move on `control` drags the window; press and release stays a click.
  void AddHandle(QWidget* control);
  void SetStaysOnTop(bool above);
  // Whether the window paints only what is seen of it on a see-through background, where
  // the screen shows windows whole whatever their shape (under Wayland): then a part that
  // comes or goes must be painted anew, not only given to the shape.
  bool PaintsShape() const { return paintsShape_; }
  // Puts the window's top left corner at `topLeft` on the screen.
  void PlaceAt(QPoint topLeft);

 signals:
  void moved();                          // a drag of the window has ended
  void handleClicked(QWidget* control);  // press and release on a handle that is no button

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Mouse events of the window itself and of its handles; true when the event was a
  // drag's and must not reach the control.
  bool Press(QWidget* source, QMouseEvent* event);
  bool Move(QWidget* source, QMouseEvent* event);
  bool Release(QWidget* source, QMouseEvent* event);
  bool HandleDrag(QObject* watched, QEvent* event);
  void WatchSystemMove();
  void KeepCopyOnWindowSystem();  // after the window has painted

  const bool paintsShape_;
  std::vector<QRect> shape_;  // the shape last given
  WId shapedWindow_ = 0;      // the native window the shape was given to
  bool windowSystemRepaints_ = false;
  bool pictureChanged_ = true;
  bool onTop_ = false;  // the stacking the window was last given

  QPointer<QWidget> pressSource_;  // where the left button went down
  QPoint pressGlobal_;
  QPoint pressWindowPos_;
  bool dragging_ = false;
  bool draggingByHand_ = false;  // the window follows the mouse itself, not the window manager
  QTimer systemMoveWatch_;       // runs while the window manager moves the window
  QDeadlineTimer moveSettling_;  // after such a move: its last steps may still come in
  QPoint placeAsked_;            // where the program last put the window
  QDeadlineTimer placing_;       // just shown: the window manager is placing it
  bool placeAskedAgain_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// The program's error box. It is shown without waiting, so nothing runs in a nested
// event loop while it is open; Ctrl+C in it copies its text. A test can answer the next box
// beforehand: that box is then not shown, and its text is kept for the test to read.
class MessageBox {
 public:
  static void Critical(QWidget* parent, const QString& text);

  // The box of a close whose settings could not be written: the failure's text, with
  // "Повторить", which leaves the window open for the next close to try again (as Escape
  // and closing the box do), and "Выйти без сохранения", which calls `endWithoutSaving`
  // once the box has gone. While such a box is open, a further failed close brings it
  // forward instead of opening another. Answered beforehand, QMessageBox::Discard stands
  // for "Выйти без сохранения" and any other answer for "Повторить".
  static void CloseFailed(QWidget* parent, const QString& text,
                          const std::function<void()>& endWithoutSaving);

  static void SetNextAnswer(QMessageBox::StandardButton answer);
  static QString LastText();  // the text of the last box that was answered beforehand

 private:
  // The answer given beforehand for this box, or NoButton when it is to be shown.
  static QMessageBox::StandardButton TakeNextAnswer(const QString& text);

  static QMessageBox::StandardButton nextAnswer_;
  static QString lastText_;
  static QPointer<QMessageBox> closeFailedBox_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's error box. It is shown without waiting, so nothing runs in a nested
// event loop while it is open; Ctrl+C in it copies its text. A test can answer the next box
// beforehand: that box is then not shown, and its text is kept for the test to read.
class MessageBox {
 public:
  static void Critical(QWidget* parent, const QString& text);

  static void SetNextAnswer(QMessageBox::StandardButton answer);
  static QString LastText();  // the text of the last box that was answered beforehand

 private:
  static QMessageBox::StandardButton nextAnswer_;
  static QString lastText_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

QMessageBox::StandardButton MessageBox::nextAnswer_ = QMessageBox::NoButton;
QString MessageBox::lastText_;

void MessageBox::Critical(QWidget* parent, const QString& text) {
  if (nextAnswer_ != QMessageBox::NoButton) {
    nextAnswer_ = QMessageBox::NoButton;
    lastText_ = text;
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Lumora v3"), text,
                              QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Ctrl+C puts the message on the clipboard, as Windows message boxes do: an error can be
  // passed on without typing it out.
  auto* copy = new QAction(box);
  copy->setObjectName(QStringLiteral("copyText"));
  copy->setShortcut(QKeySequence::Copy);
  QObject::connect(copy, &QAction::triggered, box,
                   [box] { QGuiApplication::clipboard()->setText(box->text()); });
  box->addAction(copy);
  box->show();
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer) {
  nextAnswer_ = answer;
}

QString MessageBox::LastText() {
  return lastText_;
}

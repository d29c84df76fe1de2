// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

QMessageBox::StandardButton MessageBox::nextAnswer_ = QMessageBox::NoButton;
QString MessageBox::lastText_;
QPointer<QMessageBox> MessageBox::closeFailedBox_;

namespace {

// An error box with the program's title, gone from memory once it is closed.
QMessageBox* NewBox(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
  auto* box =
      new QMessageBox(QMessageBox::Critical, QStringLiteral("Lumora v3"), text, buttons, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Ctrl+C puts the message on the clipboard, as Windows message boxes do: an error can be
  // passed on without typing it out.
  auto* copy = new QAction(box);
  copy->setObjectName(QStringLiteral("copyText"));
  copy->setShortcut(QKeySequence::Copy);
  QObject::connect(copy, &QAction::triggered, box,
                   [box] { QGuiApplication::clipboard()->setText(box->text()); });
  box->addAction(copy);
  return box;
}

// What a call made later goes with: the box's parent, or the application.
QObject* ContextOf(QWidget* parent) {
  return parent ? static_cast<QObject*>(parent) : qApp;
}

}  // namespace

QMessageBox::StandardButton MessageBox::TakeNextAnswer(const QString& text) {
  const QMessageBox::StandardButton answer = nextAnswer_;
  if (answer != QMessageBox::NoButton) {
    nextAnswer_ = QMessageBox::NoButton;
    lastText_ = text;
  }
  return answer;
}

void MessageBox::Critical(QWidget* parent, const QString& text) {
  if (TakeNextAnswer(text) != QMessageBox::NoButton) return;
  NewBox(parent, text, QMessageBox::Ok)->show();
}

void MessageBox::CloseFailed(QWidget* parent, const QString& text,
                             const std::function<void()>& endWithoutSaving) {
  if (const QMessageBox::StandardButton answer = TakeNextAnswer(text);
      answer != QMessageBox::NoButton) {
    if (answer == QMessageBox::Discard) QTimer::singleShot(0, ContextOf(parent), endWithoutSaving);
    return;
  }
  if (closeFailedBox_) {
    closeFailedBox_->setText(text);
    closeFailedBox_->raise();
    closeFailedBox_->activateWindow();
    return;
  }
  QMessageBox* box = NewBox(parent, text, QMessageBox::NoButton);
  QPushButton* stay = box->addButton(QStringLiteral("Повторить"), QMessageBox::RejectRole);
  stay->setObjectName(QStringLiteral("retry"));
  QPushButton* end =
      box->addButton(QStringLiteral("Выйти без сохранения"), QMessageBox::DestructiveRole);
  end->setObjectName(QStringLiteral("endWithoutSaving"));
  box->setDefaultButton(stay);
  box->setEscapeButton(stay);  // Escape and the box's own close leave the window open too
  QObject* context = ContextOf(parent);
  QObject::connect(box, &QMessageBox::buttonClicked, context,
                   [end, context, endWithoutSaving](QAbstractButton* button) {
                     if (button == end) QTimer::singleShot(0, context, endWithoutSaving);
                   });
  closeFailedBox_ = box;
  box->show();
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer) {
  nextAnswer_ = answer;
}

QString MessageBox::LastText() {
  return lastText_;
}

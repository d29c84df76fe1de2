#include "app/message_box.h"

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
  box->show();
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer) {
  nextAnswer_ = answer;
}

QString MessageBox::LastText() {
  return lastText_;
}

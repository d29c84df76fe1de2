#include <QApplication>

#include "app/colour_settings_window.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("lumora"));
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  TForm1 form1;
  TForm2 form2(form1);  // hidden until "Настройки цветов"
  form1.show();
  return QApplication::exec();
}

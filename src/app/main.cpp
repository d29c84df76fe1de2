// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCommandLineParser>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/controller.h"
#include "app/end_signals.h"
#include "app/platform.h"
#include "app/qt_translations.h"
#include "app/runtime_folder.h"
#include "app/single_instance.h"

namespace {

// Reads the command line before any window exists, so "--help" and "--version" work
// without a display. Returns the exit code when the program is to end at once. Qt's parts
// of the help and its error messages are in the user's language. `resetLayout`: the
// window is to start with the default layout ("--reset-layout").
std::optional<int> ReadCommandLine(int argc, char* argv[], bool& resetLayout) {
  QCoreApplication app(argc, argv);
  QTranslator qtTexts;
  InstallQtTranslations(qtTexts);
  QCoreApplication::setApplicationName(QStringLiteral("lumora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Lumora v3 — настольные часы: время и дата крупными блочными цифрами, "
                     "таймер обратного отсчёта и секундомер.\n"
                     "Всё управление — в меню по правой кнопке мыши на цифрах или на значке "
                     "в области уведомлений."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Показать эту справку и выйти."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Показать версию и выйти."));
  const QCommandLineOption reset(
      QStringLiteral("reset-layout"),
      QStringLiteral("Вернуть окну часов место и размер по умолчанию, а цифрам — размеры и "
                     "масштаб по умолчанию (цвета и отметки меню остаются); при закрытии это "
                     "сохраняется в файле настроек."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(reset);
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "lumora: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  // The clock takes no file or word of any kind: one given is a mistake, said at once.
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    std::fprintf(stderr, "lumora: лишний аргумент «%s» (см. lumora --help)\n",
                 qPrintable(extra.constFirst()));
    return 2;
  }
  if (parser.isSet(help)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("lumora %s\n", LUMORA_VERSION);
    return 0;
  }
  resetLayout = parser.isSet(reset);
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  IgnoreBrokenPipes();  // a line on a stderr nobody reads any more must not end the clock
  ProvideRuntimeFolder();
  bool resetLayout = false;
  // A start with nothing on its command line, as the desktop starts it, has nothing to read.
  if (argc > 1)
    if (const std::optional<int> code = ReadCommandLine(argc, argv, resetLayout)) return *code;
  if (const std::optional<std::string> problem = ChooseDisplay()) {
    std::fprintf(stderr, "lumora: %s\n", problem->c_str());
    return 1;
  }

  std::optional<QApplication> started;
  {
    const PlatformStartGuard guard;
    started.emplace(argc, argv);
  }
  DisplayTaken();
  QApplication::setApplicationName(QStringLiteral("lumora"));
  QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));

  // One clock per user and display: a second start brings the first into view and ends.
  SingleInstance single;
  switch (single.ClaimDisplay()) {
    case SingleInstance::Claim::First:
      break;
    case SingleInstance::Claim::Running:
      return 0;
    case SingleInstance::Claim::NoAnswer:
      std::fprintf(stderr, "lumora: часы уже запущены (процесс %lld), но не отвечают\n",
                   static_cast<long long>(single.HolderPid()));
      return 1;
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  QTranslator qtTexts;  // Qt's texts of the file dialog and the error box
  InstallQtTranslations(qtTexts);
  Controller controller(resetLayout);
  QObject::connect(&single, &SingleInstance::anotherStart, &controller, &Controller::AnotherStart);
  controller.Start();
  return QApplication::exec();
}

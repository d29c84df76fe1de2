// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the user's language, loaded as main() loads them: the file dialog the
// music is chosen in and the command line's help and errors. Run with LANG=ru_RU.UTF-8
// (CTest sets it); Debian's qt6-translations-l10n holds the catalogues.
#include "app/qt_translations.h"

#include <QCommandLineParser>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

struct DialogTexts {
  QString title, open, cancel, lookIn, fileName, fileType;
};

// The texts of the file dialog as the program sets it up (Qt's own dialog, no caption).
DialogTexts FileDialogTexts() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  DialogTexts texts;
  texts.title = dialog.windowTitle();
  const auto* box = dialog.findChild<QDialogButtonBox*>();
  if (box) {
    for (QAbstractButton* b : box->buttons()) {
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) texts.open = b->text();
      if (box->buttonRole(b) == QDialogButtonBox::RejectRole) texts.cancel = b->text();
    }
  }
  const auto label = [&dialog](const char* name) {
    const auto* l = dialog.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
  };
  texts.lookIn = label("lookInLabel");
  texts.fileName = label("fileNameLabel");
  texts.fileType = label("fileTypeLabel");
  return texts;
}

struct ParserTexts {
  QString help, error;
};

ParserTexts CommandLineTexts() {
  QCommandLineParser parser;
  parser.addOption(QCommandLineOption(QStringLiteral("version")));
  parser.parse({QStringLiteral("lumora"), QStringLiteral("--no-such-option")});
  return {parser.helpText(), parser.errorText()};
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QLocale::setDefault(QLocale::system()); }

  void textsFollowTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("dialog");  // title, open, cancel, look in, name, type
    QTest::addColumn<QStringList>("parser");  // the help's usage line and heading, the error
    QTest::newRow("system locale, Russian")
        << QLocale::system() << true
        << QStringList{"Открыть", "&Открыть", "Отмена", "Перейти к:", "&Имя файла:", "Типы файлов:"}
        << QStringList{"Использование: ", "[параметры]", "Неизвестный параметр «no-such-option»."};
    QTest::newRow("C: Qt's own English")
        << QLocale::c() << false
        << QStringList{"Open", "&Open", "Cancel", "Look in:", "File &name:", "Files of type:"}
        << QStringList{"Usage: ", "[options]", "Unknown option 'no-such-option'."};
  }

  void textsFollowTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(bool, loaded);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, parser);
    QVERIFY2(QLocale::system().name() == QStringLiteral("ru_RU"),
             qPrintable("the test runs under LANG=ru_RU.UTF-8, not " + QLocale::system().name()));
    QLocale::setDefault(locale);
    QTranslator translator;
    QCOMPARE(InstallQtTranslations(translator), loaded);

    const DialogTexts d = FileDialogTexts();
    QCOMPARE((QStringList{d.title, d.open, d.cancel, d.lookIn, d.fileName, d.fileType}), dialog);
    const ParserTexts p = CommandLineTexts();
    QVERIFY2(p.help.startsWith(parser[0]) && p.help.contains(parser[1]), qPrintable(p.help));
    QCOMPARE(p.error, parser[2]);
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/controller.h"
#include "app/message_box.h"
#include "support/face_reader.h"

namespace {

// The items of a menu as "name caption [checkable]" lines, submenus indented.
QStringList Describe(const QMenu* menu, const QString& indent = {}) {
  QStringList lines;
  for (QAction* a : menu->actions()) {
    QString line = indent + a->objectName() + QLatin1Char(' ');
    line +=
        a->isSeparator() ? QStringLiteral("---") : QLatin1Char('"') + a->text() + QLatin1Char('"');
    if (a->isCheckable()) line += QStringLiteral(" [tick]");
    lines << line;
    if (a->menu()) lines << Describe(a->menu(), indent + QStringLiteral("  "));
  }
  return lines;
}

// The same lines from the end-to-end harness's table of the menu (items of a JSON array).
QStringList DescribeTable(const QJsonArray& items, const QString& indent = {}) {
  QStringList lines;
  for (const QJsonValue& v : items) {
    const QJsonObject item = v.toObject();
    QString line = indent + item[QStringLiteral("name")].toString() + QLatin1Char(' ');
    line += item[QStringLiteral("separator")].toBool()
                ? QStringLiteral("---")
                : QLatin1Char('"') + item[QStringLiteral("caption")].toString() + QLatin1Char('"');
    if (item[QStringLiteral("tick")].toBool()) line += QStringLiteral(" [tick]");
    lines << line;
    if (item.contains(QStringLiteral("items")))
      lines << DescribeTable(item[QStringLiteral("items")].toArray(),
                             indent + QStringLiteral("  "));
  }
  return lines;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> config_;

 private slots:
  // Every window starts as on a first start, and writes its settings where no other does.
  void init() {
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toUtf8());
  }

  void menuHasEveryItemInOrder() {
    Controller c;
    MainWindow& form = c.mainWindow();
    const QStringList expected = {
        QStringLiteral("N1 \"Таймер\" [tick]"),
        QStringLiteral("N2 \"Секундомер\" [tick]"),
        QStringLiteral("N3 ---"),
        QStringLiteral("N7 \"Настройки\""),
        QStringLiteral("  N4 \"Настройки цветов\" [tick]"),
        QStringLiteral("  N6 \"Убрать кнопки\" [tick]"),
        QStringLiteral("  N5 \"Звук\" [tick]"),
        QStringLiteral("  N9 \"Масштаб\""),
        QStringLiteral("    N10 \" +\""),
        QStringLiteral("    N11 \" -\""),
        QStringLiteral("  N12 \"Поверх всех окон\" [tick]"),
        QStringLiteral("  N13 \"Запускать при входе в систему\" [tick]"),
        QStringLiteral("N8 \"Выход\""),
    };
    QCOMPARE(Describe(form.PopupMenu()), expected);
    for (const char* name : {"N1", "N2", "N4", "N5", "N6", "N12", "N13"})
      QVERIFY2(!form.MenuAction(name)->isChecked(), name);
  }

  // "Запускать при входе в систему" writes and removes the session's autostart entry, and
  // the menu shows at each opening what is there.
  void startAtLoginFollowsTheAutostartEntry() {
    Controller c;
    MainWindow& form = c.mainWindow();
    QAction* item = form.MenuAction("N13");
    const QString entry = config_->filePath(QStringLiteral("autostart/" LUMORA_APP_ID ".desktop"));
    const auto opening = [&form] { emit form.PopupMenu()->aboutToShow(); };

    item->trigger();
    QVERIFY(item->isChecked());
    QFile file(entry);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(entry));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY2(text.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                           QStringLiteral("\n")),
             qPrintable(text));

    QVERIFY(QFile::remove(entry));  // removed by hand
    opening();
    QVERIFY(!item->isChecked());
    QVERIFY(!c.model().startAtLogin);

    item->trigger();
    QVERIFY(QFile::exists(entry));
    item->trigger();
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!item->isChecked());

    // A folder where the entry would go: the box says so, and the tick shows what is there.
    QVERIFY(QDir(config_->path()).mkpath(QStringLiteral("autostart/" LUMORA_APP_ID ".desktop")));
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    item->trigger();
    QVERIFY2(
        MessageBox::LastText().contains(QStringLiteral("Не удаётся записать файл автозапуска")),
        qPrintable(MessageBox::LastText()));
    QVERIFY(!item->isChecked());
  }

  // The end-to-end tests walk the menu from their own table of it: it must be the menu.
  void theTestHarnessKnowsTheMenu() {
    Controller c;
    QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/tests/harness/popup_menu.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray items =
        QJsonDocument::fromJson(file.readAll())[QStringLiteral("items")].toArray();
    QCOMPARE(DescribeTable(items), Describe(c.mainWindow().PopupMenu()));
  }

  void selfTickingItemsFlipTheirTickIntoTheModel() {
    Controller c;
    MainWindow& form = c.mainWindow();
    struct Item {
      const char* name;
      bool MainWindowModel::*tick;
    };
    for (Item item :
         {Item{"N4", &MainWindowModel::colourWindowShown}, Item{"N5", &MainWindowModel::tickSound},
          Item{"N6", &MainWindowModel::stripHidden}, Item{"N12", &MainWindowModel::stayOnTop}}) {
      form.MenuAction(item.name)->trigger();
      QVERIFY2(c.model().*item.tick, item.name);
      QVERIFY2(form.MenuAction(item.name)->isChecked(), item.name);
      form.MenuAction(item.name)->trigger();
      QVERIFY2(!(c.model().*item.tick), item.name);
    }
  }

  void timerAndStopwatchAreAnExclusiveOptionalPair() {
    Controller c;
    MainWindow& form = c.mainWindow();
    QAction* n1 = form.MenuAction("N1");
    QAction* n2 = form.MenuAction("N2");
    auto ticks = [&] { return std::make_pair(c.model().countdownMode, c.model().stopwatchMode); };
    n1->trigger();
    QCOMPARE(ticks(), std::make_pair(true, false));
    n2->trigger();  // ticking the other unticks the first silently
    QCOMPARE(ticks(), std::make_pair(false, true));
    QVERIFY(!n1->isChecked());
    n2->trigger();  // clicking the ticked item unticks it: clock mode
    QCOMPARE(ticks(), std::make_pair(false, false));
    QVERIFY(!n1->isChecked() && !n2->isChecked());
  }

  void stayOnTopFollowsItsTick() {
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint before = form.pos();
    form.MenuAction("N12")->trigger();
    QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    form.MenuAction("N12")->trigger();
    QVERIFY(!form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.pos(), before);
  }

  // A tiling window manager floats a window whose smallest and largest sizes are its size
  // (and tiles one that may be resized): both windows say so, the clock at every scale.
  void bothWindowsKeepOneSizeAtEveryScale() {
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    const auto fixedAt = [](const QWidget& w, QSize size) {
      return w.size() == size && w.minimumSize() == size && w.maximumSize() == size;
    };
    QVERIFY(fixedAt(form, QSize(811, 334)));
    QVERIFY(fixedAt(c.colourWindow(), QSize(165, 425)));
    // Shrink steps above 9 change the window (24 x 12 each); grow steps put it back.
    for (const char* step : {"N11", "N11", "N10"}) {
      form.MenuAction(step)->trigger();
      const QSize model(c.model().ClientWidth, c.model().ClientHeight);
      QVERIFY2(fixedAt(form, model), step);
    }
    QVERIFY(fixedAt(form, QSize(811 - 24, 334 - 12)));
  }

  void modelFollowsTheWindowsPlace() {
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.move(400, 250);  // as a drag leaves it
    QTRY_COMPARE(std::make_pair(c.model().Left, c.model().Top), std::make_pair(400, 250));
  }

  void stripControlsStandAtTheirPlaces() {
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    struct Expected {
      const char* name;
      QRect rect;
      QString caption;
      bool visible;
    };
    const Expected controls[] = {
        {"Button1", {-1, 0, 17, 17}, QStringLiteral("X"), true},
        {"Button3", {24, 0, 17, 17}, QStringLiteral("-"), true},
        {"Button4", {40, 0, 17, 17}, QStringLiteral("+"), true},
        {"Button2", {64, 0, 17, 17}, QStringLiteral(">"), false},
        {"Button5", {80, 0, 17, 17}, QStringLiteral("||"), false},
        {"Button6", {96, 0, 17, 17}, QStringLiteral("-"), false},
        {"SpeedButton1", {160, 0, 17, 17}, QString(), false},
        {"Edit1", {176, 0, 25, 17}, QString(), false},
        {"Edit2", {200, 0, 25, 17}, QString(), false},
        {"Edit3", {224, 0, 25, 17}, QString(), false},
        {"SpeedButton2", {248, 0, 17, 17}, QStringLiteral(">"), false},
        {"SpeedButton3", {264, 0, 17, 17}, QStringLiteral("--"), false},
    };
    const auto strip = c.model().Strip();
    for (const Expected& e : controls) {
      // A control not shown yet is made when it is first wanted.
      QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(e.name));
      QCOMPARE(w != nullptr, e.visible);
      for (std::size_t i = 0; i < strip.size(); ++i)
        if (std::string_view(strip[i]->name) == e.name) w = form.StripWidget(i);
      QVERIFY2(w, e.name);
      QCOMPARE(w->objectName(), QString::fromLatin1(e.name));
      QCOMPARE(w->geometry(), e.rect);
      QCOMPARE(w->isVisible(), e.visible);
      if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), e.caption);
    }
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QCOMPARE(edit->maxLength(), 2);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    QVERIFY(!form.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->isEnabled());
    QCOMPARE(form.size(), QSize(811, 334));
    QCOMPARE(form.pos(), QPoint(311, 153));
    QCOMPARE(form.windowTitle(), QStringLiteral("Lumora v3"));
  }

  void clockTickDrawsTheCurrentTime() {
    Controller c;
    QCOMPARE(TimeFace(c.model()), std::string("88 88 88"));
    // The first tick comes just after the next wall-clock second.
    QTRY_VERIFY_WITH_TIMEOUT(TimeFace(c.model()) != "88 88 88", 3000);
    const QTime now = QTime::currentTime();
    const std::string face = TimeFace(c.model());
    const std::string expected = now.toString(QStringLiteral("HH mm ss")).toStdString();
    const std::string previous = now.addSecs(-1).toString(QStringLiteral("HH mm ss")).toStdString();
    QVERIFY2(face == expected || face == previous, face.c_str());
    QCOMPARE(DateFace(c.model()),
             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
  }

  void withoutATrayMinimisingNeverHidesTheWindow() {
    // Offscreen there is no system tray: a window with no taskbar entry that hid itself
    // could never be brought back.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showMinimized();
    QTest::qWait(100);
    QVERIFY(form.isVisible());
  }

  // A failure reaches the user in the error box (the test answers it beforehand), and the
  // player's report of a file it could not open is such a failure.
  void aFailureIsShownInTheErrorBox() {
    Controller c;
    c.Start();
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    emit c.services().musicOpenFailed(QStringLiteral("Неверный формат"));
    QTRY_COMPARE(MessageBox::LastText(), QStringLiteral("Неверный формат"));
    QVERIFY(!c.model().countdownStartButton.Enabled);
  }

  // A close whose settings cannot be written (a folder where the file goes): the box's
  // "Повторить" leaves the window open, "Выйти без сохранения" ends without writing.
  void aFailedCloseCanEndWithoutSaving() {
    const QString file = config_->filePath(QStringLiteral("lumora_v3.ini"));
    QVERIFY(QDir().mkdir(file));
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    MessageBox::SetNextAnswer(QMessageBox::Retry);
    QVERIFY(!c.Close());
    QCOMPARE(MessageBox::LastText(), QStringLiteral("Unable to write to lumora_v3.ini"));
    QTest::qWait(50);
    QVERIFY(form.isVisible());
    QVERIFY(c.model().TrayIconEnabled);

    MessageBox::SetNextAnswer(QMessageBox::Discard);
    QVERIFY(!c.Close());
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(!c.model().TrayIconEnabled);
    QVERIFY(QFileInfo(file).isDir());
  }

  void theFailedCloseBoxIsOneWithItsTwoButtons() {
    QVERIFY(QDir().mkdir(config_->filePath(QStringLiteral("lumora_v3.ini"))));
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(!c.Close());
    QVERIFY(!c.Close());  // a second failed close brings the same box forward
    const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>();
    QCOMPARE(boxes.size(), 1);
    QMessageBox* box = boxes.front();
    QCOMPARE(box->text(), QStringLiteral("Unable to write to lumora_v3.ini"));
    auto* retry = box->findChild<QPushButton*>(QStringLiteral("retry"));
    auto* end = box->findChild<QPushButton*>(QStringLiteral("endWithoutSaving"));
    QVERIFY(retry && end);
    QCOMPARE(retry->text(), QStringLiteral("Повторить"));
    QCOMPARE(end->text(), QStringLiteral("Выйти без сохранения"));
    QCOMPARE(box->escapeButton(), static_cast<QAbstractButton*>(retry));  // the window stays
    QCOMPARE(box->defaultButton(), retry);
    QTest::mouseClick(end, Qt::LeftButton);
    QTRY_VERIFY(!form.isVisible());
  }

  void theErrorBoxCopiesItsTextOnCtrlC() {
    Controller c;
    MainWindow& form = c.mainWindow();
    MessageBox::Critical(&form, QStringLiteral("Unable to write to lumora_v3.ini"));
    auto* box = form.findChild<QMessageBox*>();
    QVERIFY(box);
    auto* copy = box->findChild<QAction*>(QStringLiteral("copyText"));
    QVERIFY(copy);
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QVERIFY(box->actions().contains(copy));
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Unable to write to lumora_v3.ini"));
    box->close();
  }

  // A swatch click in the colour settings window reaches the main window's cells.
  void aSwatchClickRecoloursItsGroup() {
    Controller c;
    c.Start();
    c.mainWindow().MenuAction("N4")->trigger();
    QVERIFY(c.colourWindow().isVisible());
    auto* swatch = c.colourWindow().findChild<QWidget*>(QStringLiteral("Image10"));  // row 12, time
    QVERIFY(swatch);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(c.model().TimeColorIndex, 12);
    QCOMPARE(c.model().Image(1).picture.swatch, 12);
    QCOMPARE(c.model().Image(83).picture.swatch, 3);  // the date keeps its own
  }

  // The file dialog opens without an event loop of its own: the clock goes on while it is
  // open, a second press brings the same dialog forward, and a cancel changes nothing.
  void theMusicDialogDoesNotStopTheClock() {
    Controller c;
    c.Start();
    c.mainWindow().MenuAction("N1")->trigger();
    auto* note = c.mainWindow().findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    QTest::mouseClick(note, Qt::LeftButton);
    QList<QFileDialog*> dialogs = c.mainWindow().findChildren<QFileDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs[0]->isVisible());
    QCOMPARE(dialogs[0]->nameFilters(),
             QStringList{QStringLiteral("Музыкальные файлы (*.AC3 *.AAC *.MIDI *.MP1 *.MP2 *.MP3 "
                                        "*.MP4 *.WAV *.WMA)")});
    QTest::mouseClick(note, Qt::LeftButton);
    QCOMPARE(c.mainWindow().findChildren<QFileDialog*>().size(), 1);
    dialogs[0]->reject();
    QVERIFY(!c.model().MusicOpening);
    QVERIFY(!c.model().countdownStartButton.Enabled);
  }

  void closeButtonEndsTheWindow() {
    Controller c;
    MainWindow& form = c.mainWindow();
    c.Start();
    QVERIFY(c.model().TrayIconEnabled);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_VERIFY(!form.isVisible());  // once the click's handler has returned
    QVERIFY(!c.model().TrayIconEnabled);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

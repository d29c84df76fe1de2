// SPDX-License-Identifier: GPL-3.0-or-later
// One clock per user and display: the lock a running clock holds, and what a later start
// makes of a lock left behind.
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir runtime_;

  // Where a clock on this test's display keeps its lock.
  QString LockPath() const { return runtime_.filePath(QStringLiteral("lumora-_77.lock")); }

 private slots:
  void init() {
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    QFile::setPermissions(
        runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);  // as Qt wants it
    qputenv("DISPLAY", ":77");
  }

  void aSecondStartFindsTheFirstAndAsksItToShowItself() {
    SingleInstance first;
    QCOMPARE(first.ClaimDisplay(), SingleInstance::Claim::First);
    QSignalSpy asked(&first, &SingleInstance::anotherStart);

    SingleInstance second;  // the same process: its id is the holder's, yet it holds it
    QCOMPARE(second.ClaimDisplay(), SingleInstance::Claim::Running);
    QVERIFY(asked.wait(5000));
    QCOMPARE(second.HolderPid(), QCoreApplication::applicationPid());
  }

  // One X server however DISPLAY spells it: the screen and "unix:" make no other.
  void aSecondStartIsFoundWhateverTheSpellingOfTheDisplay() {
    SingleInstance first;
    QCOMPARE(first.ClaimDisplay(), SingleInstance::Claim::First);
    for (const char* spelling : {":77.0", "unix:77", "unix:77.1", "unix/:77"}) {
      qputenv("DISPLAY", spelling);
      SingleInstance later;
      QVERIFY2(later.ClaimDisplay() == SingleInstance::Claim::Running, spelling);
    }
    qputenv("DISPLAY", ":78");  // another server
    SingleInstance other;
    QCOMPARE(other.ClaimDisplay(), SingleInstance::Claim::First);
  }

  // Where no lock can be made (the runtime folder gone), the clock runs all the same.
  void withoutALockTheClockStarts() {
    const QString folder = runtime_.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
    SingleInstance first;
    SingleInstance second;
    QVERIFY(QDir().rmdir(folder));
    QCOMPARE(first.ClaimDisplay(), SingleInstance::Claim::First);
    QCOMPARE(second.ClaimDisplay(), SingleInstance::Claim::First);
  }

  void aLockLeftWithThisProcessIdIsTakenOver() {
    // What a clock that had this process's id leaves when it is killed: a lock naming
    // that id, held by nobody (a copy of a lock, which then is let go).
    {
      QLockFile original(LockPath() + QStringLiteral(".original"));
      QVERIFY(original.tryLock(0));
      QVERIFY(QFile::copy(LockPath() + QStringLiteral(".original"), LockPath()));
    }
    SingleInstance later;
    QCOMPARE(later.ClaimDisplay(), SingleInstance::Claim::First);

    SingleInstance third;  // and it now holds it as its own
    QCOMPARE(third.ClaimDisplay(), SingleInstance::Claim::Running);
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"

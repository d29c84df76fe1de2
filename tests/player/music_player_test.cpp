// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm music player of QtServices against real files and a real sound server, as
// run_player_test.py runs it: a private PulseAudio whose null sink is recorded, so the
// test hears what the player plays (through the harness, see harness_link.h).

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "app/qt_services.h"
#include "harness_link.h"
#include "music_files.h"
#include "shell/alarm_plan.h"

namespace {

constexpr int kDeadlineMs = 20000;

// A clock window's services, as the program makes them.
struct Rig {
  QWidget window;
  QtServices services{&window};

  // The player the services' sound module made for the music (none before the first
  // OpenMusic).
  QMediaPlayer* Player() { return services.findChild<QMediaPlayer*>(); }

  // Opens a file as the program does and waits for the player's report; throws its
  // message, as the handler that meets the report does, when the file did not open.
  void Open(const QString& path) {
    QSignalSpy opened(&services, &QtServices::musicOpened);
    QSignalSpy failed(&services, &QtServices::musicOpenFailed);
    services.SetMusicFileName(path.toStdString());
    services.OpenMusic();
    if (!QTest::qWaitFor([&] { return opened.count() + failed.count() > 0; }, 20000))
      throw std::runtime_error("the player reported nothing in 20 s");
    QTest::qWait(50);  // nothing more is reported
    if (opened.count() + failed.count() != 1)
      throw std::runtime_error("the player reported more than once");
    if (!failed.isEmpty())
      throw std::runtime_error(failed.first().first().toString().toStdString());
  }
};

QString Describe(QMediaPlayer* p) {
  if (!p) return QStringLiteral("no player");
  return QStringLiteral(
             "playback state %1, media status %2, error %3 \"%4\", position %5, duration %6")
      .arg(p->playbackState())
      .arg(p->mediaStatus())
      .arg(p->error())
      .arg(p->errorString())
      .arg(p->position())
      .arg(p->duration());
}

}  // namespace

// Runs `call` (a helper that checks with QTest macros) and leaves the test when it failed.
#define CHECK(call)                         \
  do {                                      \
    call;                                   \
    if (QTest::currentTestFailed()) return; \
  } while (false)

class MusicPlayerTest : public QObject {
  Q_OBJECT

 public:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

  // Now on the recording's clock: sound made after this call lies after it.
  static qint64 Mark() { return QDateTime::currentMSecsSinceEpoch(); }

  // Milliseconds of sound that reached the sink after `from`, as far as it is recorded.
  qint64 SoundSince(qint64 from) { return link_.SoundMs(from, link_.RecordedUntilMs()); }

  // At least `ms` of sound reaches the sink after `from`.
  void ExpectSound(qint64 from, qint64 ms, const QString& what) {
    QTRY_VERIFY2_WITH_TIMEOUT(SoundSince(from) >= ms,
                              qPrintable(QStringLiteral("%1: only %2 ms of sound reached the sink")
                                             .arg(what)
                                             .arg(SoundSince(from))),
                              kDeadlineMs);
  }

  // The sound ends soon after `from` and the sink stays silent for the rest of one and a
  // half seconds; the music under test lasts far longer than that.
  void ExpectSilenceAfter(qint64 from, const QString& what) {
    const qint64 until = from + 1500;
    QTRY_VERIFY_WITH_TIMEOUT(link_.RecordedUntilMs() >= until, kDeadlineMs);
    const qint64 soundMs = link_.EndOfSoundMs(from, until) - from;
    QVERIFY2(
        soundMs <= 800,
        qPrintable(
            QStringLiteral("%1: the sink still had sound %2 ms later").arg(what).arg(soundMs)));
  }

  // Plays the open file and waits for it to end by itself; `playedDuration_` is the length
  // the player gave the music while it played.
  void PlayToTheEnd(Rig& rig, const QString& what) {
    QMediaPlayer* player = rig.Player();
    QVERIFY(player);
    const qint64 start = Mark();
    rig.services.PlayMusic();
    QTRY_VERIFY2_WITH_TIMEOUT(rig.services.MusicPosition() > 0, qPrintable(Describe(player)),
                              kDeadlineMs);
    // Played out, the player lets the file go: it holds no audio stream until the next play.
    playedDuration_ = 0;
    const auto playedOut = [&] {
      playedDuration_ = std::max(playedDuration_, player->duration());
      return player->playbackState() == QMediaPlayer::StoppedState && player->source().isEmpty();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(playedOut(), qPrintable(Describe(player)), kDeadlineMs);
    QVERIFY2(playedDuration_ > 0, qPrintable(what));
    // The whole second of music reached the sink, give or take its edges.
    CHECK(ExpectSound(start, 700, what));
    // Having played to its end, the music is still past its start, and stays there.
    QTest::qWait(300);
    const long long ms = rig.services.MusicPosition();
    QVERIFY2(ms >= 300 && ms <= 5000,
             qPrintable(QStringLiteral("%1: a one-second tune ended at %2 ms").arg(what).arg(ms)));
    QVERIFY(rig.services.MusicFileOpen());
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QString why;
    QVERIFY2(link_.Open(&why), qPrintable(why));
    struct Tone {
      const char* name;
      const char* kind;
      double seconds;
    };
    const Tone tones[] = {
        {"tone.wav", "wav", 1}, {"tone.oga", "ogg", 1}, {"ALARM.MP3", "mp3", 1},
        {"tone.mp2", "mp2", 1}, {"tone.aac", "aac", 1}, {"Tone.Ac3", "ac3", 1},
        {"tone.mp4", "mp4", 1}, {"tone.wma", "wma", 1}, {"long.wav", "wav", 8},
        {"LONG.MP3", "mp3", 8},
    };
    for (const Tone& t : tones) {
      const QString error = link_.MakeTone(Path(t.name), QLatin1String(t.kind), t.seconds);
      QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY(music_files::WriteFile(Path("tune.mid"), music_files::MidiTune()));
    QVERIFY(music_files::WriteFile(Path("Tune.MID"), music_files::MidiTune()));

    // Files no player can take for music.
    QVERIFY(music_files::WriteFile(Path("noise.mp3"), music_files::Garbage(16384)));
    QFile wav(Path("tone.wav"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    QVERIFY(music_files::WriteFile(Path("cut.wav"), wav.read(24)));  // breaks off in "fmt "
    QVERIFY(music_files::WriteFile(Path("notes.MID"), "A4 C5 E5 A5, a quarter second each\n"));
    QVERIFY(music_files::WriteFile(Path("empty.wma"), QByteArray()));
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.mp3")));
  }

  void nothingOpenMeansNothingToDo() {
    Rig rig;
    QVERIFY(!rig.services.MusicFileOpen());
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    rig.services.SetMusicFileName(Path("tone.wav").toStdString());  // chosen, not opened
    const qint64 from = Mark();
    rig.services.RewindMusic();
    rig.services.PlayMusic();
    QVERIFY(!rig.services.MusicFileOpen());
    CHECK(ExpectSilenceAfter(from, QStringLiteral("PlayMusic with no file open")));
    QCOMPARE(rig.services.MusicPosition(), 0LL);
  }

  void playsEveryKindToItsEnd_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("wav") << Path("tone.wav");
    QTest::newRow("mp3, upper-case name") << Path("ALARM.MP3");
    QTest::newRow("mp2") << Path("tone.mp2");
    QTest::newRow("aac in ADTS") << Path("tone.aac");
    QTest::newRow("ac3, mixed-case name") << Path("Tone.Ac3");
    QTest::newRow("aac in mp4") << Path("tone.mp4");
    QTest::newRow("wma") << Path("tone.wma");
    QTest::newRow("midi") << Path("tune.mid");
    QTest::newRow("midi, upper-case extension") << Path("Tune.MID");
  }

  void playsEveryKindToItsEnd() {
    QFETCH(QString, file);
    Rig rig;
    try {
      rig.Open(file);
    } catch (const std::exception& e) {
      QFAIL(qPrintable(QStringLiteral("OpenMusic threw: ") + QString::fromUtf8(e.what())));
    }
    QVERIFY(rig.services.MusicFileOpen());
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    QCOMPARE(rig.Player()->playbackState(), QMediaPlayer::StoppedState);
    // Open, it holds no audio stream until it plays.
    QTRY_VERIFY_WITH_TIMEOUT(rig.Player()->source().isEmpty(), kDeadlineMs);

    CHECK(PlayToTheEnd(rig, file));
    rig.services.RewindMusic();
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    QVERIFY(rig.services.MusicFileOpen());
  }

  void rewoundMusicPlaysAgain_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("wav") << Path("tone.wav");
    QTest::newRow("mp3") << Path("ALARM.MP3");
    QTest::newRow("midi") << Path("tune.mid");
  }

  // The alarm may go off more than once with the same music.
  void rewoundMusicPlaysAgain() {
    QFETCH(QString, file);
    Rig rig;
    rig.Open(file);
    CHECK(PlayToTheEnd(rig, file));
    rig.services.RewindMusic();
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    CHECK(PlayToTheEnd(rig, file + QStringLiteral(" (second time)")));
    rig.services.RewindMusic();
    QCOMPARE(rig.services.MusicPosition(), 0LL);
  }

  void musicChosenLongBeforePlaysInFull_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("wav") << Path("tone.wav");
    QTest::newRow("mp3") << Path("ALARM.MP3");
    QTest::newRow("midi") << Path("tune.mid");
  }

  // The music is chosen well before the alarm goes off: it sits open, then plays in full.
  void musicChosenLongBeforePlaysInFull() {
    QFETCH(QString, file);
    Rig rig;
    rig.Open(file);
    QTest::qWait(2000);  // the time it sits open is what this is about
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    CHECK(PlayToTheEnd(rig, file));
  }

  void musicWaitsReadyForTheZero_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("wav") << Path("tone.wav") << 3000;
    QTest::newRow("ogg vorbis") << Path("tone.oga") << 3000;
    QTest::newRow("mp3, ready longer") << Path("ALARM.MP3") << 8000;
    QTest::newRow("midi") << Path("tune.mid") << 3000;
  }

  // In a countdown's last seconds the music waits loaded: its zero only starts it, it is
  // heard at once and in full, and nothing of it sounds before. Outside those seconds
  // nothing is loaded.
  void musicWaitsReadyForTheZero() {
    QFETCH(QString, file);
    QFETCH(int, waitMs);
    Rig rig;
    rig.Open(file);
    QTRY_VERIFY_WITH_TIMEOUT(rig.Player()->source().isEmpty(), kDeadlineMs);

    const qint64 started = Mark();
    rig.services.SetMusicCountdown(600);  // ten minutes to go: nothing loaded yet
    QTest::qWait(300);
    QVERIFY(rig.Player()->source().isEmpty());
    rig.services.SetMusicCountdown(AlarmPlan::kReadyAheadS);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Player()->source().isEmpty(), kDeadlineMs);
    QTest::qWait(waitMs);

    const qint64 zero = Mark();  // the countdown's end: rewind and play, as CountdownTick does
    rig.services.RewindMusic();
    rig.services.PlayMusic();
    rig.services.SetMusicCountdown(std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(link_.RecordedUntilMs() >= zero + 2000, kDeadlineMs);
    // Nothing before the zero (give or take the recording's 10 ms steps and its placing).
    QCOMPARE(link_.SoundMs(started, zero - 30), 0LL);
    const qint64 first = link_.FirstSoundMs(zero - 30, zero + 2000);
    QVERIFY2(first >= 0, "no sound after the zero");
    // Generous for a busy machine; the benchmark holds the alarm to 100 ms.
    QVERIFY2(first - zero <= 300,
             qPrintable(QStringLiteral("the music began %1 ms after the zero").arg(first - zero)));
    // The whole second of music (a MIDI tune is shorter and quieter at its ends).
    const qint64 heard = link_.SoundMs(zero - 30, zero + 2000);
    QVERIFY2(heard >= (file.endsWith(QStringLiteral(".mid")) ? 500 : 900),
             qPrintable(QStringLiteral("%1 ms of the music heard").arg(heard)));
    // Played out, it lets the file go again.
    QTRY_VERIFY_WITH_TIMEOUT(rig.Player()->source().isEmpty(), kDeadlineMs);
  }

  // A countdown that stops short of its zero (another mode chosen), or is started again
  // with time to go, lets the music go.
  void aCountdownCutShortHoldsNothing() {
    Rig rig;
    rig.Open(Path("tone.wav"));
    rig.services.SetMusicCountdown(2);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Player()->source().isEmpty(), kDeadlineMs);
    rig.services.SetMusicCountdown(90);  // ">" again, with the boxes' 90 s
    QVERIFY(rig.Player()->source().isEmpty());
    rig.services.SetMusicCountdown(1);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Player()->source().isEmpty(), kDeadlineMs);
    const qint64 stopped = Mark();
    rig.services.SetMusicCountdown(std::nullopt);
    QVERIFY(rig.Player()->source().isEmpty());
    CHECK(ExpectSilenceAfter(stopped, QStringLiteral("a countdown cut short")));
    QVERIFY(rig.services.MusicFileOpen());
  }

  // The music's file deleted, or moved, while the countdown runs: it is held open from
  // the countdown's start, and it plays.
  void aFileGoneDuringTheCountdownStillPlays_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted early") << QStringLiteral("delete");
    QTest::newRow("moved early") << QStringLiteral("move");
    QTest::newRow("deleted while ready") << QStringLiteral("delete ready");
  }

  void aFileGoneDuringTheCountdownStillPlays() {
    QFETCH(QString, change);
    const QString path = Path("doomed.wav");
    QFile::remove(path);
    QVERIFY(QFile::copy(Path("tone.wav"), path));
    Rig rig;
    rig.Open(path);
    rig.services.SetMusicCountdown(60);
    if (change == QLatin1String("delete ready")) {
      rig.services.SetMusicCountdown(3);
      QTRY_VERIFY_WITH_TIMEOUT(!rig.Player()->source().isEmpty(), kDeadlineMs);
    }
    if (change == QLatin1String("move")) {
      QFile::remove(Path("elsewhere.wav"));
      QVERIFY(QFile::rename(path, Path("elsewhere.wav")));
    } else {
      QVERIFY(QFile::remove(path));
    }
    rig.services.SetMusicCountdown(3);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Player()->source().isEmpty(), kDeadlineMs);
    QTest::qWait(500);
    QSignalSpy failed(&rig.services, &QtServices::musicPlayFailed);
    const qint64 zero = Mark();
    rig.services.RewindMusic();
    rig.services.PlayMusic();
    rig.services.SetMusicCountdown(std::nullopt);
    CHECK(ExpectSound(zero, 900, change));
    QCOMPARE(failed.count(), 0);
  }

  // Deleted, moved or spoilt before the countdown began, the music cannot play at the zero:
  // that is said, in the program's words, naming the file.
  void musicThatCannotPlayAtTheZeroSaysSo_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << QStringLiteral("delete");
    QTest::newRow("moved") << QStringLiteral("move");
    QTest::newRow("turned into noise") << QStringLiteral("spoil");
  }

  void musicThatCannotPlayAtTheZeroSaysSo() {
    QFETCH(QString, change);
    const QString path = Path("changing.wav");
    QFile::remove(path);
    QVERIFY(QFile::copy(Path("tone.wav"), path));
    Rig rig;
    rig.Open(path);
    QTRY_VERIFY_WITH_TIMEOUT(rig.Player()->source().isEmpty(), kDeadlineMs);
    if (change == QLatin1String("delete")) {
      QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("move")) {
      QFile::remove(Path("moved.wav"));
      QVERIFY(QFile::rename(path, Path("moved.wav")));
    } else {
      QVERIFY(QFile::remove(path));
      QVERIFY(music_files::WriteFile(path, music_files::Garbage(16384)));
    }
    QSignalSpy failed(&rig.services, &QtServices::musicPlayFailed);
    rig.services.SetMusicCountdown(2);
    QTest::qWait(1000);
    const qint64 zero = Mark();
    rig.services.RewindMusic();
    rig.services.PlayMusic();
    rig.services.SetMusicCountdown(std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kDeadlineMs);
    const QString message = failed.first().first().toString();
    QVERIFY2(
        message.startsWith(
            QStringLiteral("Не удаётся открыть файл «%1»: ").arg(QDir::toNativeSeparators(path))),
        qPrintable(message));
    CHECK(ExpectSilenceAfter(zero, QStringLiteral("music that cannot play")));
    QTest::qWait(300);
    QCOMPARE(failed.count(), 1);  // said once
  }

  void rewindWhilePlayingStopsTheSound_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("wav") << Path("long.wav");
    QTest::newRow("mp3") << Path("LONG.MP3");
  }

  void rewindWhilePlayingStopsTheSound() {
    QFETCH(QString, file);
    Rig rig;
    rig.Open(file);
    const qint64 start = Mark();
    rig.services.PlayMusic();
    QTRY_VERIFY2_WITH_TIMEOUT(rig.services.MusicPosition() >= 300,
                              qPrintable(Describe(rig.Player())), kDeadlineMs);
    CHECK(ExpectSound(start, 200, file));
    QCOMPARE(rig.Player()->playbackState(), QMediaPlayer::PlayingState);

    const qint64 rewound = Mark();
    rig.services.RewindMusic();
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    QCOMPARE(rig.Player()->playbackState(), QMediaPlayer::StoppedState);
    CHECK(ExpectSilenceAfter(rewound, QStringLiteral("after RewindMusic")));
    // Nothing the player still had queued moves the position on.
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    QVERIFY(rig.services.MusicFileOpen());
  }

  void openingAnotherFileSilencesThePlayingOne() {
    Rig rig;
    rig.Open(Path("long.wav"));
    const qint64 start = Mark();
    rig.services.PlayMusic();
    QTRY_VERIFY_WITH_TIMEOUT(rig.services.MusicPosition() > 0, kDeadlineMs);
    CHECK(ExpectSound(start, 200, QStringLiteral("long.wav")));

    const qint64 switched = Mark();
    rig.Open(Path("ALARM.MP3"));
    QVERIFY(rig.services.MusicFileOpen());
    QCOMPARE(rig.services.MusicPosition(), 0LL);
    QCOMPARE(rig.Player()->playbackState(), QMediaPlayer::StoppedState);
    CHECK(ExpectSilenceAfter(switched, QStringLiteral("after opening another file")));
    QCOMPARE(rig.services.MusicPosition(), 0LL);

    // What plays now is the one-second file, not the rest of the eight-second one.
    CHECK(PlayToTheEnd(rig, QStringLiteral("ALARM.MP3 after long.wav")));
    QVERIFY2(playedDuration_ < 3000, qPrintable(QString::number(playedDuration_)));
  }

  // Opening returns at once; the player reports when the file has opened, and nothing
  // before. A second choice while the first file is still being opened replaces it: only
  // the second reports, and it is the second that plays.
  void openingReturnsAtOnceAndTheLastChoiceWins() {
    Rig rig;
    QSignalSpy opened(&rig.services, &QtServices::musicOpened);
    QSignalSpy failed(&rig.services, &QtServices::musicOpenFailed);
    rig.services.SetMusicFileName(Path("LONG.MP3").toStdString());
    rig.services.OpenMusic();
    QVERIFY(!rig.services.MusicFileOpen());
    QCOMPARE(opened.count(), 0);
    rig.services.SetMusicFileName(Path("tone.wav").toStdString());
    rig.services.OpenMusic();
    QVERIFY(!rig.services.MusicFileOpen());
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, kDeadlineMs);
    QTest::qWait(500);  // the first choice never reports
    QCOMPARE(opened.count(), 1);
    QCOMPARE(failed.count(), 0);
    QVERIFY(rig.services.MusicFileOpen());
    CHECK(PlayToTheEnd(rig, QStringLiteral("tone.wav chosen over LONG.MP3")));
    QVERIFY2(playedDuration_ < 3000, qPrintable(QString::number(playedDuration_)));
  }

  // A bad file chosen while a good one is being opened: only the bad one reports.
  void aFailureReplacesAFileBeingOpened() {
    Rig rig;
    QSignalSpy opened(&rig.services, &QtServices::musicOpened);
    QSignalSpy failed(&rig.services, &QtServices::musicOpenFailed);
    rig.services.SetMusicFileName(Path("tone.wav").toStdString());
    rig.services.OpenMusic();
    rig.services.SetMusicFileName(Path("noise.mp3").toStdString());
    rig.services.OpenMusic();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kDeadlineMs);
    QTest::qWait(500);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!rig.services.MusicFileOpen());
  }

  void failedOpenLeavesNoFileOpen_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("missing file") << Path("gone.mp3");
    QTest::newRow("noise named .mp3") << Path("noise.mp3");
    QTest::newRow("wav cut off in its header") << Path("cut.wav");
    QTest::newRow("text named .MID") << Path("notes.MID");
    QTest::newRow("empty .wma") << Path("empty.wma");
    QTest::newRow("folder named .mp3") << Path("folder.mp3");
  }

  void failedOpenLeavesNoFileOpen() {
    QFETCH(QString, file);
    Rig rig;
    rig.Open(Path("long.wav"));
    const qint64 start = Mark();
    rig.services.PlayMusic();
    QTRY_VERIFY_WITH_TIMEOUT(rig.services.MusicPosition() > 0, kDeadlineMs);
    CHECK(ExpectSound(start, 200, QStringLiteral("long.wav")));

    const qint64 failed = Mark();
    QString message;
    try {
      rig.Open(file);
    } catch (const std::runtime_error& e) {
      message = QString::fromUtf8(e.what());
      QVERIFY2(!message.trimmed().isEmpty(), "OpenMusic threw with no message");
    }
    QVERIFY2(!message.isEmpty(),
             qPrintable(QStringLiteral("OpenMusic took it: ") + Describe(rig.Player())));
    // In the program's words, naming the file (the player's own text is in the log).
    const QString named = QStringLiteral("«%1»").arg(QDir::toNativeSeparators(file));
    QVERIFY2(message.contains(named) && (message.startsWith(QStringLiteral("Не удаётся открыть")) ||
                                         message.startsWith(QStringLiteral("Файл «"))),
             qPrintable(message));
    QVERIFY(!rig.services.MusicFileOpen());
    QCOMPARE(rig.services.MusicPosition(), 0LL);

    // The file open before was closed by the attempt: nothing is left to rewind or play.
    try {
      rig.services.RewindMusic();
      rig.services.PlayMusic();
    } catch (const std::exception& e) {
      QFAIL(
          qPrintable(QStringLiteral("with no file open it threw: ") + QString::fromUtf8(e.what())));
    }
    CHECK(ExpectSilenceAfter(failed, QStringLiteral("after the failed open and PlayMusic")));
    QVERIFY2(!rig.Player() || rig.Player()->playbackState() == QMediaPlayer::StoppedState,
             qPrintable(Describe(rig.Player())));
    QVERIFY(!rig.services.MusicFileOpen());
    QCOMPARE(rig.services.MusicPosition(), 0LL);

    // A good file opens and plays after the failure.
    try {
      rig.Open(Path("ALARM.MP3"));
    } catch (const std::exception& e) {
      QFAIL(qPrintable(QStringLiteral("a good file after \"%1\": %2")
                           .arg(message, QString::fromUtf8(e.what()))));
    }
    CHECK(PlayToTheEnd(rig, QStringLiteral("ALARM.MP3 after a failed open")));
  }

 private:
  QTemporaryDir dir_;
  qint64 playedDuration_ = 0;
  HarnessLink link_;
};

QTEST_MAIN(MusicPlayerTest)
#include "music_player_test.moc"

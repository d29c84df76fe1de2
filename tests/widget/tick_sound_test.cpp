// SPDX-License-Identifier: GPL-3.0-or-later
// The tick sound's samples from its WAVE file, and the output that stays open while the
// ticks are on.
#include "sound/tick_sound.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray U16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray U32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// A WAVE file: a "fmt " chunk (tag, channels, rate, bits), other chunks, a "data" chunk.
QByteArray Wave(quint16 tag, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data,
                const QByteArray& between = {}) {
  const quint16 align = static_cast<quint16>(channels * bits / 8);
  QByteArray fmt =
      U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
  QByteArray body = "WAVE" + ("fmt " + U32(16) + fmt) + between +
                    ("data" + U32(static_cast<quint32>(data.size())) + data);
  return "RIFF" + U32(static_cast<quint32>(body.size())) + body;
}

}  // namespace

class TickSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void theProgramsTickIsReadWhole() {
    QFile file(QStringLiteral(":/snd1.wav"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QAudioFormat format;
    QByteArray samples;
    QVERIFY(TickSound::ReadWave(file.readAll(), &format, &samples));
    QCOMPARE(format.channelCount(), 2);
    QCOMPARE(format.sampleRate(), 44100);
    QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(samples.size(), 64448);  // 0.365 s
  }

  void waveFilesReadOrRefused() {
    const QByteArray four(8, '\x11');  // two stereo frames
    struct Case {
      const char* what;
      QByteArray wav;
      qsizetype samples;  // -1: refused
    };
    const QByteArray odd = "LIST" + U32(3) + QByteArray("abc") + '\0';  // padded to even
    const Case cases[] = {
        {"plain", Wave(1, 2, 44100, 16, four), 8},
        {"extensible format tag", Wave(0xFFFE, 2, 48000, 16, four), 8},
        {"an odd-sized chunk before the data", Wave(1, 2, 44100, 16, four, odd), 8},
        {"a half frame at the end is left out", Wave(1, 2, 44100, 16, four + "\x01\x02"), 8},
        {"8-bit", Wave(1, 1, 8000, 8, four), -1},
        {"compressed", Wave(2, 2, 44100, 16, four), -1},
        {"no samples", Wave(1, 2, 44100, 16, {}), -1},
        {"not RIFF", QByteArray("RIFX") + Wave(1, 2, 44100, 16, four).mid(4), -1},
        {"cut short", Wave(1, 2, 44100, 16, four).left(50), -1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) {
      QAudioFormat format;
      QByteArray samples;
      const bool read = TickSound::ReadWave(c.wav, &format, &samples);
      QVERIFY2(read == (c.samples >= 0), c.what);
      if (read) QCOMPARE(samples.size(), c.samples);
    }
  }

  // Opened once and kept while ticks go on; closed when asked. Here (no sound server)
  // nothing is heard, and nothing fails.
  void theOutputStaysOpenUntilClosed() {
    QFile file(QStringLiteral(":/snd1.wav"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TickSound tick(file.readAll(), nullptr);
    QVERIFY(!tick.IsOpen());
    tick.Play();
    QVERIFY(tick.IsOpen());
    tick.Play();
    tick.SetOpen(false);
    QVERIFY(!tick.IsOpen());
    TickSound broken(QByteArray("not a wave"), nullptr);
    broken.Play();
    QVERIFY(!broken.IsOpen());
  }
};

QTEST_MAIN(TickSoundTest)
#include "tick_sound_test.moc"

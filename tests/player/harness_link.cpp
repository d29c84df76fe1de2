// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness_link.h"

#include <QStringList>
#include <cstdlib>
#include <stdexcept>

HarnessLink::~HarnessLink() {
  // Either stream can still be null here, because Open may not have run or may have failed
  // partway; fclose also closes the descriptor underneath.
  if (answers_) std::fclose(answers_);
  if (requests_) std::fclose(requests_);
}

bool HarnessLink::Open(QString* why) {
  // "5,8" gives answers on 5 and requests on 8. An unset variable splits into one empty entry, and
  // value(1) past the end yields an empty string, so toInt reports failure.
  const QStringList fds = qEnvironmentVariable("LUMORA_HARNESS_LINK").split(QLatin1Char(','));
  bool readOk = false;
  bool writeOk = false;
  const int readFd = fds.value(0).toInt(&readOk);
  const int writeFd = fds.value(1).toInt(&writeOk);
  if (fds.size() != 2 || !readOk || !writeOk) {
    *why = QStringLiteral(
        "LUMORA_HARNESS_LINK is not set: run the test through run_player_test.py, which "
        "makes its music and its sound server");
    return false;
  }
  answers_ = fdopen(readFd, "r");
  requests_ = fdopen(writeFd, "w");
  if (!answers_ || !requests_) {
    *why = QStringLiteral("cannot open the harness's pipes %1").arg(fds.join(QLatin1Char(',')));
    return false;
  }
  return true;
}

QString HarnessLink::Ask(const QString& request) {
  const QByteArray line = request.toUtf8() + '\n';
  // The flush must come before the read: a buffered request would leave both sides waiting. A
  // newline inside `request` would count as a second request and put later answers out of step.
  if (std::fputs(line.constData(), requests_) < 0 || std::fflush(requests_) != 0)
    throw std::runtime_error("the harness does not take requests any more");
  char* answer = nullptr;
  size_t size = 0;
  // getline allocates the buffer, which is freed even when the read fails; a closed pipe gives -1,
  // reported below as "no answer".
  const ssize_t length = getline(&answer, &size, answers_);
  const QString text = length > 0 ? QString::fromUtf8(answer, length).trimmed() : QString();
  std::free(answer);
  if (text == QLatin1String("ok")) return {};
  if (text.startsWith(QLatin1String("ok "))) return text.mid(3);
  throw std::runtime_error(
      (request + QStringLiteral(": ") + (text.isEmpty() ? QStringLiteral("no answer") : text))
          .toStdString());
}

qint64 HarnessLink::AskNumber(const QString& request) {
  bool ok = false;
  const QString value = Ask(request);
  const qint64 number = value.toLongLong(&ok);
  // A bare "ok" ends up here too, since its empty value is no number.
  if (!ok) throw std::runtime_error((request + QStringLiteral(": ") + value).toStdString());
  return number;
}

QString HarnessLink::MakeTone(const QString& path, const QString& kind, double seconds) {
  try {
    // The path is substituted last, so a "%1" within it stays as it is.
    Ask(QStringLiteral("tone %1 %2 %3").arg(kind).arg(seconds).arg(path));
  } catch (const std::runtime_error& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

qint64 HarnessLink::RecordedUntilMs() {
  return AskNumber(QStringLiteral("recorded"));
}

qint64 HarnessLink::SoundMs(qint64 from, qint64 to) {
  return AskNumber(QStringLiteral("sound %1 %2").arg(from).arg(to));
}

qint64 HarnessLink::EndOfSoundMs(qint64 from, qint64 to) {
  return AskNumber(QStringLiteral("end %1 %2").arg(from).arg(to));
}

// The -1 for silence parses like any other number, so it is returned, not thrown.
qint64 HarnessLink::FirstSoundMs(qint64 from, qint64 to) {
  return AskNumber(QStringLiteral("first %1 %2").arg(from).arg(to));
}

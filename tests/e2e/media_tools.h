#pragma once

// The real converter and its prober, as the end-to-end tests run them: making clips and
// reading back what a conversion wrote.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace morvex {

inline const QString kConverter = QString::fromUtf8(MORVEX_E2E_FFMPEG);
inline const QString kProber = QString::fromUtf8(MORVEX_E2E_FFPROBE);

struct ToolResult {
  bool ended = false;  // ran to its end by itself
  int status = -1;
  QByteArray out;
  QByteArray err;
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  ToolResult result;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    result.err = "did not end: " + process.errorString().toUtf8();
    return result;
  }
  result.ended = process.exitStatus() == QProcess::NormalExit;
  result.status = process.exitCode();
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

// A test picture with a tone, as many seconds long as asked, in the container its name says.
inline bool MakeClip(const QString& path, int seconds = 1) {
  const ToolResult made =
      RunTool(kConverter,
              {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-f"),
               QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440"),
               QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-shortest"),
               QStringLiteral("-y"), path});
  if (made.ended && made.status == 0 && QFileInfo(path).size() > 0) return true;
  qWarning("cannot make %s: %s", qPrintable(path), made.err.constData());
  return false;
}

// What ffprobe reads from a file.
struct Probe {
  bool readable = false;
  QString problem;
  QString video;  // codec name; empty without a video stream
  QString audio;  // codec name; empty without an audio stream
  int width = 0;
  int height = 0;
  double duration = 0;
};

inline Probe ProbeFile(const QString& path) {
  Probe probe;
  const ToolResult run = RunTool(
      kProber, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type,codec_name,width,height:format=duration"),
                QStringLiteral("-of"), QStringLiteral("json"), path});
  if (!run.ended || run.status != 0) {
    probe.problem = QString::fromUtf8(run.err);
    return probe;
  }
  const QJsonObject root = QJsonDocument::fromJson(run.out).object();
  for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
    const QJsonObject stream = value.toObject();
    const QString type = stream.value(QStringLiteral("codec_type")).toString();
    const QString codec = stream.value(QStringLiteral("codec_name")).toString();
    if (type == QStringLiteral("video") && probe.video.isEmpty()) {
      probe.video = codec;
      probe.width = stream.value(QStringLiteral("width")).toInt();
      probe.height = stream.value(QStringLiteral("height")).toInt();
    } else if (type == QStringLiteral("audio") && probe.audio.isEmpty()) {
      probe.audio = codec;
    }
  }
  probe.duration = root.value(QStringLiteral("format"))
                       .toObject()
                       .value(QStringLiteral("duration"))
                       .toString()
                       .toDouble();
  probe.readable = true;
  return probe;
}

inline QString Describe(const Probe& probe) {
  if (!probe.readable) return QStringLiteral("unreadable: ") + probe.problem;
  return QStringLiteral("video %1 %2x%3, audio %4, %5 s")
      .arg(probe.video)
      .arg(probe.width)
      .arg(probe.height)
      .arg(probe.audio)
      .arg(probe.duration);
}

}  // namespace morvex

#pragma once

// The real converter and its prober, as the end-to-end tests run them: making clips and
// reading back what a conversion wrote. Windows converters come without ffprobe: there the
// converter itself reads a file back, from the report it prints on its input.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace morvex {

inline const QString kConverter = QString::fromUtf8(MORVEX_E2E_FFMPEG);
#ifndef _WIN32
inline const QString kProber = QString::fromUtf8(MORVEX_E2E_FFPROBE);
#endif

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

// What the prober reads from a file.
struct Probe {
  bool readable = false;
  QString problem;
  QString video;  // codec name; empty without a video stream
  QString audio;  // codec name; empty without an audio stream
  int width = 0;
  int height = 0;
  double duration = 0;
};

#ifdef _WIN32
// `ffmpeg -i FILE` without an output describes its input on standard error and ends with
// status 1:
//   Duration: 00:00:01.04, start: 0.000000, bitrate: 373 kb/s
//     Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 160x120 [SAR 1:1 ...
//     Stream #0:1(und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 128 kb/s
inline Probe ProbeFile(const QString& path) {
  Probe probe;
  const ToolResult run = RunTool(
      kConverter,
      {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), path});
  const QString report = QString::fromUtf8(run.err);
  if (!run.ended || !report.contains(QStringLiteral("Input #0"))) {
    probe.problem = report;
    return probe;
  }
  static const QRegularExpression duration(
      QStringLiteral("Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
  static const QRegularExpression stream(
      QStringLiteral("^\\s*Stream #\\d+:\\d+[^:]*: (Video|Audio): ([^\\s,]+)(.*)$"),
      QRegularExpression::MultilineOption);
  // The size follows a comma; the codec tag "(avc1 / 0x31637661)" is no size.
  static const QRegularExpression size(QStringLiteral(", ([1-9]\\d*)x(\\d+)\\b"));
  if (const auto time = duration.match(report); time.hasMatch()) {
    probe.duration = time.captured(1).toInt() * 3600 + time.captured(2).toInt() * 60 +
                     time.captured(3).toDouble();
  }
  for (auto streams = stream.globalMatch(report); streams.hasNext();) {
    const auto found = streams.next();
    if (found.captured(1) == QStringLiteral("Video") && probe.video.isEmpty()) {
      probe.video = found.captured(2);
      if (const auto dimensions = size.match(found.captured(3)); dimensions.hasMatch()) {
        probe.width = dimensions.captured(1).toInt();
        probe.height = dimensions.captured(2).toInt();
      }
    } else if (found.captured(1) == QStringLiteral("Audio") && probe.audio.isEmpty()) {
      probe.audio = found.captured(2);
    }
  }
  probe.readable = true;
  return probe;
}
#else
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
#endif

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

// The exported shell script run by /bin/sh as a user would run it later: it converts the
// listed files with the system's ffmpeg, and it hands the converter exactly the arguments
// the run command hands it, whatever the names hold.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "media_tools.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"

using namespace morvex;

namespace {

const char kPresets[] =
    "[videocodec]\nCOUNT=1\nLABEL0=v\nPARAM0=-vcodec mpeg4\n"
    "[audiocodec]\nCOUNT=1\nLABEL0=a\nPARAM0=-acodec aac\n"
    "[size]\nCOUNT=1\nLABEL0=s\nPARAM0=-s 96x64 -b:v 200k\n"
    "[container]\nCOUNT=1\nLABEL0=c\nPARAM0=.mkv\n";

// Stands in for the converter where only its arguments matter: each call appends them to
// calls.log, each ended by a zero byte, and the call ended by an extra one.
const char kArgumentLogger[] =
    "#!/bin/sh\nlog=\"$(dirname \"$0\")/calls.log\"\n"
    "printf '%s\\0' \"$@\" >> \"$log\"\nprintf '\\0' >> \"$log\"\n";

// Names a shell would take apart if a single quoting rule were wrong. The program, the
// input and the output folders get such names too.
const QString kAwkwardNames[] = {
    QStringLiteral("it's a \"clip\" $HOME 表.avi"),
    QStringLiteral("b`echo x` \\ ソ能 %PATH% $(id).mkv"),
};

// "codec,width,height" of each stream, as ffprobe reads the file.
QString Streams(const QString& path) {
  const ToolResult probe = RunTool(
      kProber, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                QStringLiteral("csv=p=0"), path});
  if (!probe.ended || probe.status != 0) return QStringLiteral("unreadable: ") + probe.err;
  return QString::fromUtf8(probe.out).trimmed().replace(u'\n', u' ');
}

// The argument lists of the calls in calls.log.
QList<QList<QByteArray>> Calls(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QList<QByteArray>> calls;
  QList<QByteArray> call;
  QByteArray data = file.readAll();
  qsizetype start = 0;
  for (qsizetype end = data.indexOf('\0'); end >= 0; end = data.indexOf('\0', start)) {
    if (end == start) {
      calls.append(call);
      call.clear();
    } else {
      call.append(data.mid(start, end - start));
    }
    start = end + 1;
  }
  return calls;
}

}  // namespace

class ExportedScriptTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> work_;
  RecordingDialogs dialogs_;

  QString Work(const QString& name) const { return work_->filePath(name); }
  QString Program(const QString& name) const { return Work(QStringLiteral("prog 'x' $y/") + name); }
  QString Input(const QString& name) const { return Work(QStringLiteral("in \"1\"/") + name); }
  QString Output() const { return Work(QStringLiteral("out `2` $HOME")); }

  // A window laid out as the program's folder would be, with `converter` as its ffmpeg,
  // the awkward clips listed and the awkward output folder chosen.
  std::unique_ptr<TForm1> MakeForm(bool realConverter, const QByteArray& presetText = kPresets) {
    QDir().mkpath(Program(QString()));
    QDir().mkpath(Input(QString()));
    QDir().mkpath(Output());
    QFile presets(Program(QStringLiteral("setting.ini")));
    if (!presets.open(QIODevice::WriteOnly)) return nullptr;
    presets.write(presetText);
    presets.close();
    const QString converter = Program(QStringLiteral("ffmpeg"));
    if (realConverter) {
      if (!QFile::link(kConverter, converter)) return nullptr;
    } else {
      QFile logger(converter);
      if (!logger.open(QIODevice::WriteOnly)) return nullptr;
      logger.write(kArgumentLogger);
      logger.close();
      logger.setPermissions(logger.permissions() | QFile::ExeOwner);
    }

    auto form = MakeTestWindow(
        TestEnvironment(QFileInfo(Program(QStringLiteral("morvex"))).path(), dialogs_));
    form->JvDirectoryEdit1->setText(Output());
    QStringList inputs;
    for (const QString& name : kAwkwardNames) inputs << Input(name);
    form->AddFiles(inputs);
    return form;
  }

  // The run's converter writes each output under a temporary name of ours, which becomes
  // the output's own name once the file is whole; the script writes the own name directly.
  // The calls with each temporary name as the name it becomes.
  static QList<QList<QByteArray>> WithOwnNames(QList<QList<QByteArray>> calls) {
    static const QRegularExpression temporary(QStringLiteral("/\\.morvex-output-\\d+-\\d+-"));
    for (QList<QByteArray>& call : calls) {
      if (call.isEmpty()) continue;
      // A call without one stays as it is, and differs from the script's.
      QString output = QString::fromUtf8(call.constLast());
      output.replace(temporary, QStringLiteral("/"));
      call.last() = output.toUtf8();
    }
    return calls;
  }

  // Exports through the menu command into `script`.
  void Export(TForm1& form, const QString& script) {
    dialogs_.saveAnswer = script;
    form.findChild<QAction*>(QStringLiteral("N2"))->trigger();
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.value(0).text));
    QVERIFY(QFileInfo(script).isExecutable());
  }

private slots:
  void init() {
    work_ = std::make_unique<QTemporaryDir>();
    dialogs_ = RecordingDialogs();
  }

  void theScriptConvertsEveryListedFile() {
    auto form = MakeForm(true);
    QVERIFY(form != nullptr);
    for (const QString& name : kAwkwardNames) QVERIFY(MakeClip(Input(name)));
    form->ApplyOptions({.NewLine = true, .Pause = true});
    const QString script = Work(QStringLiteral("変換 'all' $1.sh"));
    Export(*form, script);

    // Started later, with nobody at the keyboard: the pause must not hold it up.
    const ToolResult run = RunTool(QStringLiteral("/bin/sh"), {script});
    QVERIFY2(run.ended, run.err.constData());
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.endsWith(". . . "));
    for (const QString& name : kAwkwardNames) {
      const QString output =
          Output() + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".mkv");
      QCOMPARE(Streams(output), QStringLiteral("mpeg4,96,64 aac"));
    }
    QCOMPARE(
        QDir(Output()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
  }

  void theScriptPassesWhatTheRunCommandPasses() {
    auto form = MakeForm(false);
    QVERIFY(form != nullptr);
    const QString log = Program(QStringLiteral("calls.log"));
    QVERIFY(RunToEnd(*form));
    const QList<QList<QByteArray>> run = WithOwnNames(Calls(log));
    QCOMPARE(run.size(), 2);
    QCOMPARE(run[0].value(1), QFile::encodeName(Input(kAwkwardNames[0])));
    dialogs_.messages.clear();  // the run's end message

    for (const bool newLine : {true, false}) {
      QFile::remove(log);
      form->ApplyOptions({.NewLine = newLine, .Pause = form->Options().Pause});
      const QString script = Work(QStringLiteral("again.sh"));
      Export(*form, script);
      const ToolResult started = RunTool(script, {});  // by its own first line
      QVERIFY2(started.ended && started.status == 0, started.err.constData());
      QCOMPARE(Calls(log), run);
    }
  }

  // Presets the shell would act on if the script wrote them as they are: the run takes
  // them literally, and so must the script.
  void presetsReachTheConverterLiterally() {
    const QByteArray pwned = QFile::encodeName(Work(QStringLiteral("pwned")));
    const QByteArray video = "-metadata title=$(touch " + pwned + ")";
    const QByteArray audio = "-metadata comment=`touch " + pwned + "` ; touch " + pwned +
                             " | tee " + pwned + " > " + pwned;
    const QByteArray presets = "[videocodec]\nCOUNT=1\nLABEL0=v\nPARAM0=" + video +
                               "\n[audiocodec]\nCOUNT=1\nLABEL0=a\nPARAM0=" + audio +
                               "\n[size]\nCOUNT=1\nLABEL0=s\nPARAM0=-s 96x64\n"
                               "[container]\nCOUNT=1\nLABEL0=c\nPARAM0=.mkv\n";
    auto form = MakeForm(false, presets);
    QVERIFY(form != nullptr);
    const QString log = Program(QStringLiteral("calls.log"));
    QVERIFY(RunToEnd(*form));
    const QList<QList<QByteArray>> run = WithOwnNames(Calls(log));
    QCOMPARE(run.size(), 2);
    // Split at the blanks and nowhere else; nothing run, nothing substituted.
    QCOMPARE(run[0].mid(3, 7),
             (QList<QByteArray>{"-metadata", "title=$(touch", pwned + ")", "-metadata",
                                "comment=`touch", pwned + "`", ";"}));
    dialogs_.messages.clear();  // the run's end message

    for (const bool newLine : {true, false}) {
      QFile::remove(log);
      form->ApplyOptions({.NewLine = newLine, .Pause = false});
      const QString script = Work(QStringLiteral("literal.sh"));
      Export(*form, script);
      const ToolResult started = RunTool(QStringLiteral("/bin/sh"), {script});
      QVERIFY2(started.ended && started.status == 0, started.err.constData());
      QCOMPARE(Calls(log), run);
      QVERIFY(!QFileInfo::exists(Work(QStringLiteral("pwned"))));
    }
  }
};

QTEST_MAIN(ExportedScriptTest)
#include "exported_script_test.moc"

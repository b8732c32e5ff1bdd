// The main window converting real clips with a real ffmpeg (the system's; on Windows a
// Windows ffmpeg.exe): every shipped preset, an abort in the middle of a long file, a broken
// file among good ones, an output that would land on its input, and the rest of a run that
// was interrupted.

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "media_tools.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "platform/journal_spelling.h"
#include "runner/gradient_progress_bar.h"
#include "runner/journal_folder.h"
#include "runner/process_runner.h"
#include "runner/run_outcome.h"

using namespace morvex;

namespace {

const QString kShippedPresets = QString::fromUtf8(MORVEX_E2E_PRESETS);

const QRegularExpression kClockText(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d$"));

// A path the toolkit names, as the file system's path.
std::filesystem::path FileSystemPath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

std::string Spelled(const QString& path) {
  return JournalSpelling(FileSystemPath(path));
}

// Far beyond what one run of these tests takes: reaching it means the run never ended.
constexpr int kRunLimitMs = 90000;

QByteArray Digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// One conversion with the shipped presets, named by their labels, and what the prober should
// find in its output. A null codec means the source's own stream, copied.
struct PresetRun {
  const char* video;
  const char* audio;
  const char* size;
  const char* container;
  const char* videoCodec;
  const char* audioCodec;  // "" when the output has no sound
  int width;               // 0: the source's size
  int height;
};

// Together these select every entry of every list at least once, each with partners that
// can go into the same container.
const PresetRun kPresetRuns[] = {
    {"H.264 (libx264)", "AAC 128kbps", "元のサイズ (ビットレート自動)", "MP4 (.mp4)", "h264", "aac",
     0, 0},
    {"H.264 高速 (libx264 veryfast)", "AAC 192kbps", "1920x1080 8Mbps", "MP4 (.mp4)", "h264", "aac",
     1920, 1080},
    {"H.265/HEVC (libx265)", "MP3 192kbps (libmp3lame)", "640x360 500kbps", "Matroska (.mkv)",
     "hevc", "mp3", 640, 360},
    {"H.265/HEVC (libx265)", "AAC 128kbps", "元のサイズ 1Mbps", "MP4 (.mp4)", "hevc", "aac", 0, 0},
    {"VP9 (libvpx-vp9)", "Opus 96kbps (libopus)", "640x480 1Mbps", "WebM (.webm)", "vp9", "opus",
     640, 480},
    {"AV1 (libaom-av1)", "Opus 128kbps (libopus)", "854x480 1Mbps", "WebM (.webm)", "av1", "opus",
     854, 480},
    {"映像はそのまま (コピー)", "音声はそのまま (コピー)", "元のサイズ 2Mbps", "Matroska (.mkv)",
     nullptr, nullptr, 0, 0},
    {"映像はそのまま (コピー)", "音声なし", "元のサイズ 4Mbps", "MP4 (.mp4)", nullptr, "", 0, 0},
    {"H.264 高速 (libx264 veryfast)", "音声なし", "元のサイズ 8Mbps", "Matroska (.mkv)", "h264", "",
     0, 0},
    {"H.264 高速 (libx264 veryfast)", "AAC 128kbps", "1920x1080 4Mbps", "Matroska (.mkv)", "h264",
     "aac", 1920, 1080},
    {"H.264 (libx264)", "AAC 192kbps", "1280x720 4Mbps", "MP4 (.mp4)", "h264", "aac", 1280, 720},
    {"H.264 高速 (libx264 veryfast)", "MP3 192kbps (libmp3lame)", "1280x720 2Mbps", "MP4 (.mp4)",
     "h264", "mp3", 1280, 720},
    // The AV1 run's partners once more, for converters without AV1.
    {"H.264 高速 (libx264 veryfast)", "Opus 128kbps (libopus)", "854x480 1Mbps", "Matroska (.mkv)",
     "h264", "opus", 854, 480},
};

#ifdef _WIN32
// A shipped preset the Windows converter of these tests (ffmpeg 4.1, build N-92722) refuses,
// with the words it refuses it in. Its runs are not checked; the refusal is, so that a
// converter that takes the preset shows up here.
struct Refused {
  const char* label;
  const char* refusal;
  const char* reason;
};
const Refused kRefusedPresets[] = {
    {"AV1 (libaom-av1)", "The encoder 'libaom-av1' is experimental",
     "ffmpeg 4.1 still marks its libaom-av1 encoder experimental and refuses it without "
     "'-strict experimental', which the preset does not give; its libaom-av1 has no 'usage' "
     "option either, so '-usage realtime' would be dropped and AV1 encoded in the slow "
     "good-quality mode"},
};

const Refused* RefusedPreset(const char* const (&labels)[4]) {
  for (const Refused& refused : kRefusedPresets) {
    for (const char* label : labels) {
      if (std::strcmp(label, refused.label) == 0) return &refused;
    }
  }
  return nullptr;
}
#endif

}  // namespace

class ConversionTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir program_folder_;  // what lies beside the executable
  std::unique_ptr<QTemporaryDir> work_;
  RecordingDialogs dialogs_;

  QString Work(const QString& name) const { return work_->filePath(name); }

  std::unique_ptr<TForm1> MakeForm() {
    return MakeTestWindow(TestEnvironment(program_folder_.path(), dialogs_));
  }

  static void Trigger(TForm1& form, const char* command) {
    QAction* action = form.findChild<QAction*>(QString::fromLatin1(command));
    QVERIFY2(action != nullptr, command);
    action->trigger();
  }

  // Starts the run and waits for its end, which its closing message shows: nothing waits
  // for a run.
  bool RunToTheEnd(TForm1& form) {
    Trigger(form, "G1");
    return QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, kRunLimitMs);
  }

  static bool Select(QComboBox* list, const char* label) {
    const int index = list->findText(QString::fromUtf8(label), Qt::MatchExactly);
    if (index < 0) return false;
    list->setCurrentIndex(index);
    return true;
  }

  void VerifyProgressLineIdle(const TForm1& form) {
    QCOMPARE(form.JvGradientProgressBar1->value(), 0);
    QCOMPARE(form.Label1->text(), QString());
    QCOMPARE(form.Label2->text(), QStringLiteral("00:00:00"));
    QCOMPARE(form.Label3->text(), QStringLiteral("--:--:--"));
    QCOMPARE(form.Label7->text(), QStringLiteral("---"));
  }

private slots:
  void initTestCase() {
#ifdef _WIN32
    if (kConverter.isEmpty()) {
      QSKIP(
          "no Windows ffmpeg.exe: scripts/windows-ffmpeg could not fetch one; configure "
          "with MORVEX_WINDOWS_FFMPEG naming one");
    }
    QVERIFY2(QFileInfo(kConverter).isExecutable(),
             qPrintable(QStringLiteral("no ffmpeg.exe at '%1'").arg(kConverter)));
#else
    QVERIFY2(QFileInfo(kConverter).isExecutable(),
             qPrintable(QStringLiteral("no ffmpeg at '%1': install Debian's ffmpeg (scripts/setup)")
                            .arg(kConverter)));
    QVERIFY2(QFileInfo(kProber).isExecutable(),
             qPrintable(QStringLiteral("no ffprobe at '%1'").arg(kProber)));
#endif
    QVERIFY(program_folder_.isValid());
    const QString converter = program_folder_.filePath(kConverterName);
#ifdef _WIN32
    // Windows has no link that a program starts through: the converter lies there itself.
    QVERIFY(QFile::copy(kConverter, converter));
#else
    QVERIFY(QFile::link(kConverter, converter));
#endif
    QVERIFY(QFile::copy(kShippedPresets, program_folder_.filePath(QStringLiteral("setting.ini"))));
  }

  void init() {
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    dialogs_ = RecordingDialogs();
    // Each test starts from the shipped defaults, not from the choices the last one saved.
    QFile::remove(program_folder_.filePath(QStringLiteral("morvex.ini")));
  }

  void everyShippedPresetConverts() {
    const QString clip = Work(QStringLiteral("clip 試験.avi"));
    QVERIFY(MakeClip(clip, 1));
    const Probe source = ProbeFile(clip);
    QVERIFY2(source.readable, qPrintable(source.problem));

    auto form = MakeForm();
    form->AddFiles({clip});
    QComboBox* const lists[] = {form->ComboBox1, form->ComboBox4, form->ComboBox2, form->ComboBox5};
    std::set<int> used[4];
    int highestBar = 0;
    QString percentSeen;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      highestBar = std::max(highestBar, form->JvGradientProgressBar1->value());
      if (form->Label7->text() != QStringLiteral("---")) percentSeen = form->Label7->text();
    });

    int number = 0;
    for (const PresetRun& run : kPresetRuns) {
      const QString name = QStringLiteral("%1 %2 + %3 + %4 + %5")
                               .arg(++number)
                               .arg(QString::fromUtf8(run.video), QString::fromUtf8(run.audio),
                                    QString::fromUtf8(run.size), QString::fromUtf8(run.container));
      const char* const labels[] = {run.video, run.audio, run.size, run.container};
      for (int l = 0; l < 4; ++l) {
        QVERIFY2(
            Select(lists[l], labels[l]),
            qPrintable(QStringLiteral("setting.ini has no entry ") + QString::fromUtf8(labels[l])));
      }
      const QString output = Work(QStringLiteral("out%1").arg(number));
      QVERIFY(QDir().mkpath(output));
      form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(output));
      dialogs_.messages.clear();
      highestBar = 0;
      percentSeen.clear();

      QVERIFY2(RunToTheEnd(*form), qPrintable(name + QStringLiteral(": the run did not end")));

#ifdef _WIN32
      if (const Refused* refused = RefusedPreset(labels)) {
        qInfo("skipped on Windows: %s: %s", qPrintable(name), refused->reason);
        QVERIFY2(GridColumn(*form, 1).constFirst().endsWith(QStringLiteral("失敗")),
                 qPrintable(name + QStringLiteral(": the converter took it")));
        QFile log(QString::fromStdString(form->RowLog(0).string()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray said = log.readAll();
        QVERIFY2(said.contains(refused->refusal), said.constData());
        // The refused preset is accounted for; its partners still need a run of their own.
        for (int l = 0; l < 4; ++l) {
          if (std::strcmp(labels[l], refused->label) == 0) used[l].insert(lists[l]->currentIndex());
        }
        continue;
      }
#endif

      QVERIFY2(dialogs_.messages.size() == 1, qPrintable(name));
      QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理が終了しました"));
      QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Information);
      QVERIFY2(!GridColumn(*form, 1).constFirst().contains(QStringLiteral("失敗")),
               qPrintable(name));
      QVERIFY2(kClockText.match(GridColumn(*form, 1).constFirst()).hasMatch(), qPrintable(name));
      // The last progress text of a file puts the bar near its end; not always at 100, as
      // ffmpeg's last position of a silent output is its last frame's start (0.92 of 1.04 s).
      QVERIFY2(highestBar >= 80, qPrintable(name + QStringLiteral(": bar reached only ") +
                                            QString::number(highestBar)));
      QVERIFY2(percentSeen.toInt() >= 80, qPrintable(name + QStringLiteral(": ") + percentSeen));
      VerifyProgressLineIdle(*form);

      const QString extension = QString::fromUtf8(std::strchr(run.container, '('))
                                    .mid(1)
                                    .chopped(1);  // "MP4 (.mp4)" -> ".mp4"
      const QStringList written = QDir(output).entryList(QDir::Files);
      QVERIFY2(written == QStringList{QStringLiteral("clip 試験") + extension},
               qPrintable(name + QStringLiteral(": wrote ") + written.join(QStringLiteral(", "))));
      const Probe made = ProbeFile(QDir(output).filePath(written.constFirst()));
      const QString got = name + QStringLiteral(": ") + Describe(made);
      QVERIFY2(made.readable, qPrintable(got));
      QVERIFY2(made.video == (run.videoCodec ? QString::fromLatin1(run.videoCodec) : source.video),
               qPrintable(got));
      QVERIFY2(made.audio == (run.audioCodec ? QString::fromLatin1(run.audioCodec) : source.audio),
               qPrintable(got));
      QVERIFY2(made.width == (run.width ? run.width : source.width), qPrintable(got));
      QVERIFY2(made.height == (run.height ? run.height : source.height), qPrintable(got));
      QVERIFY2(made.duration > 0.8 && made.duration < 1.3, qPrintable(got));
      for (int l = 0; l < 4; ++l) used[l].insert(lists[l]->currentIndex());
    }

    // A preset added to setting.ini needs a conversion above that it passed.
    for (int l = 0; l < 4; ++l) {
      for (int i = 0; i < lists[l]->count(); ++i) {
        QVERIFY2(used[l].count(i) == 1,
                 qPrintable(QStringLiteral("preset never converted: ") + lists[l]->itemText(i)));
      }
    }
  }

  void abortEndsALongConversionAtOnce() {
    const QStringList clips = {Work(QStringLiteral("long.avi")), Work(QStringLiteral("next.avi")),
                               Work(QStringLiteral("last.avi"))};
    QVERIFY(MakeClip(clips[0], 60));
    QVERIFY(MakeClip(clips[1], 1));
    QVERIFY(MakeClip(clips[2], 1));
    const QString output = Work(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));

    auto form = MakeForm();
    form->AddFiles(clips);
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(output));
    // A slow encoder at a big size: minutes of work for this clip.
    QVERIFY(Select(form->ComboBox1, "H.264 (libx264)"));
    QVERIFY(Select(form->ComboBox2, "1920x1080 8Mbps"));
    QVERIFY(Select(form->ComboBox4, "AAC 128kbps"));
    QVERIFY(Select(form->ComboBox5, "Matroska (.mkv)"));

    QElapsedTimer sinceStart;
    QElapsedTimer sinceAbort;
    bool aborted = false;
    bool progressMoved = false;
    QString percentAtAbort;
    QString elapsedAtAbort;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
      if (aborted) return;
      progressMoved = form->JvGradientProgressBar1->value() >= 1;
      // Should the progress never move, the run is still ended, and the test fails below.
      if (!progressMoved && !sinceStart.hasExpired(30000)) return;
      aborted = true;
      percentAtAbort = form->Label7->text();
      elapsedAtAbort = form->Label2->text();
      sinceAbort.start();
      Trigger(*form, "S1");
    });
    sinceStart.start();
    poll.start();
    QVERIFY2(RunToTheEnd(*form), "the run did not end");
    const qint64 abortToEnd = sinceAbort.isValid() ? sinceAbort.elapsed() : -1;
    poll.stop();

    QVERIFY2(aborted, "the run ended before it could be aborted");
    QVERIFY2(progressMoved, "the progress bar did not move within 30 s of conversion");
    QVERIFY2(kClockText.match(elapsedAtAbort).hasMatch(), qPrintable(elapsedAtAbort));
    QVERIFY2(percentAtAbort.toInt() >= 1, qPrintable(percentAtAbort));
    // The run ends at the abort, not when the file would have been done: minutes of work.
    QVERIFY2(abortToEnd < 10000,
             qPrintable(QStringLiteral("ended %1 ms after the abort").arg(abortToEnd)));

    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理を中断しました"));
    QCOMPARE(dialogs_.messages.constFirst().title, QStringLiteral("情報"));
    QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Error);
    VerifyProgressLineIdle(*form);

    QTRY_COMPARE_WITH_TIMEOUT(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady,
                              10000);
    const QStringList times = GridColumn(*form, 1);
    // Aborted, not failed: its time and the mark, once its converter is collected.
    QVERIFY2(times[0].endsWith(QStringLiteral(" 中断")) &&
                 kClockText.match(times[0].chopped(3)).hasMatch(),
             qPrintable(times[0]));
    QCOMPARE(times[1], QString());
    QCOMPARE(times[2], QString());
    QVERIFY(!QFile::exists(QDir(output).filePath(QStringLiteral("next.mkv"))));
    QVERIFY(!QFile::exists(QDir(output).filePath(QStringLiteral("last.mkv"))));
    QCOMPARE(form->JvCreateProcess1->LastOutcome(), ProcessRunner::Outcome::Killed);
    // Nothing of the aborted file is left, under any name.
    QCOMPARE(QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void brokenFileFailsAloneAndIsCounted() {
    const QStringList clips = {Work(QStringLiteral("good one.avi")),
                               Work(QStringLiteral("bad.avi")),
                               Work(QStringLiteral("good two.avi"))};
    QVERIFY(MakeClip(clips[0], 1));
    {
      QFile bad(clips[1]);
      QVERIFY(bad.open(QIODevice::WriteOnly));
      for (int i = 0; i < 2048; ++i) bad.write("this is not a video, only text\n");
    }
    QVERIFY(MakeClip(clips[2], 1));
    const QString output = Work(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));

    auto form = MakeForm();
    form->AddFiles(clips);
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(output));
    QVERIFY2(RunToTheEnd(*form), "the run did not end");

    const QStringList times = GridColumn(*form, 1);
    QVERIFY2(!times[0].contains(QStringLiteral("失敗")), qPrintable(times[0]));
    QVERIFY2(times[1].endsWith(QStringLiteral("失敗")), qPrintable(times[1]));
    QVERIFY2(!times[2].contains(QStringLiteral("失敗")), qPrintable(times[2]));
    for (const QString& name : {QStringLiteral("good one.mp4"), QStringLiteral("good two.mp4")}) {
      const Probe made = ProbeFile(QDir(output).filePath(name));
      QVERIFY2(made.readable && !made.video.isEmpty() && !made.audio.isEmpty(),
               qPrintable(name + QStringLiteral(": ") + Describe(made)));
    }
    QCOMPARE(dialogs_.messages.size(), 1);
    // The message also says where the logs are, and the broken file's log says why.
    const QString logs = QString::fromStdString(form->RowLog(1).parent_path().string());
    QCOMPARE(dialogs_.messages.constFirst().text,
             QString::fromStdString(CompletionWithFailuresText(1)) +
                 QStringLiteral("\n変換ログ: ") + logs);
    QFile log(QString::fromStdString(form->RowLog(1).string()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray said = log.readAll();
    QVERIFY2(said.contains("Invalid data found when processing input"), said.constData());
    QCOMPARE(dialogs_.messages.constFirst().title, QStringLiteral("情報"));
    QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Warning);
    VerifyProgressLineIdle(*form);
  }

  // morvex was killed while it converted the second of three files: the next start offers
  // the other two, with the run's choices, and converts them under their own names beside
  // the first, leaving nothing half-written behind.
  void anInterruptedRunConvertsWhatWasLeft() {
    const QStringList clips = {Work(QStringLiteral("one clip.avi")),
                               Work(QStringLiteral("two.avi")), Work(QStringLiteral("three.avi"))};
    for (const QString& clip : clips) QVERIFY(MakeClip(clip, 1));
    const QString output = Work(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));
    const QString first = QDir(output).filePath(QStringLiteral("one clip.mkv"));
    const QString halfWritten =
        QDir(output).filePath(QStringLiteral(".morvex-output-77-2-two.mkv"));
    for (const QString& made : {first, halfWritten}) {
      QFile file(made);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write("bytes") == 5);
    }

    RunJournal journal;
    journal.heading.presets = {PresetPick{-1, "H.264 高速 (libx264 veryfast)"},
                               PresetPick{-1, "640x360 500kbps"}, PresetPick{-1, "AAC 128kbps"},
                               PresetPick{-1, "Matroska (.mkv)"}};
    journal.heading.folder = Spelled(output);
    journal.rows = {{Spelled(clips[0]), JournalRowState::Converted, Spelled(first)},
                    {Spelled(clips[1]), JournalRowState::Converting, Spelled(halfWritten)},
                    {Spelled(clips[2]), JournalRowState::Waiting, ""}};
    const std::filesystem::path journals = FileSystemPath(Work(QStringLiteral("journal")));
    {
      std::unique_ptr<OwnedJournal> killed = OwnedJournal::Begin(journals, 77, journal);
      QVERIFY(killed);
      killed->Flush();
    }

    MainWindowEnvironment environment = TestEnvironment(program_folder_.path(), dialogs_);
    environment.journalFolder = journals;
    auto form = MakeTestWindow(environment);
    form->OfferInterruptedRun();
    QCOMPARE(dialogs_.questions.size(), 1);
    dialogs_.Answer(true);
    QCOMPARE(GridColumn(*form, 0),
             (QStringList{QDir::toNativeSeparators(clips[1]), QDir::toNativeSeparators(clips[2])}));
    QCOMPARE(form->ComboBox5->currentText(), QStringLiteral("Matroska (.mkv)"));
    QVERIFY(!QFileInfo::exists(halfWritten));
    QVERIFY2(RunToTheEnd(*form), "the run did not end");

    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理が終了しました"));
    for (const QString& name : {QStringLiteral("two.mkv"), QStringLiteral("three.mkv")}) {
      const Probe made = ProbeFile(QDir(output).filePath(name));
      QVERIFY2(made.readable && made.video == QStringLiteral("h264") && made.width == 640,
               qPrintable(name + QStringLiteral(": ") + Describe(made)));
    }
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("one clip.mkv"), QStringLiteral("three.mkv"),
                          QStringLiteral("two.mkv")}));
    QFile untouched(first);
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), QByteArray("bytes"));
    // This run's own journal went with its end.
    form.reset();
    QCOMPARE(QDir(Work(QStringLiteral("journal"))).entryList(QDir::Files | QDir::Hidden),
             QStringList());
  }

  void outputOntoTheInputLeavesTheInputWhole() {
    // The clip already has the container's extension and the output folder is its own
    // folder, named directly or another way.
    const QString clip = Work(QStringLiteral("source.mp4"));
    QVERIFY(MakeClip(clip, 1));
    const QByteArray before = Digest(clip);
    QStringList folders = {QDir::toNativeSeparators(work_->path())};
#ifdef _WIN32
    qInfo(
        "skipped on Windows: the output folder as a link to the input's folder: QFile::link "
        "makes a shortcut (.lnk) there, a file and no folder");
    // The system names a folder without regard to letter case.
    folders << folders.constFirst().toUpper();
    QVERIFY(folders[1] != folders[0]);
#else
    QVERIFY(QFile::link(work_->path(), Work(QStringLiteral("via link"))));
    folders << Work(QStringLiteral("via link"));
#endif

    for (const QString& folder : folders) {
      dialogs_.messages.clear();
      QFile::remove(clip + QStringLiteral(".mp4"));
      auto form = MakeForm();
      form->AddFiles({clip});
      form->JvDirectoryEdit1->setText(folder);
      QVERIFY2(RunToTheEnd(*form), qPrintable(folder + QStringLiteral(": the run did not end")));

      QCOMPARE(Digest(clip), before);
      const Probe made = ProbeFile(clip + QStringLiteral(".mp4"));
      QVERIFY2(made.readable && made.video == QStringLiteral("h264"),
               qPrintable(folder + QStringLiteral(": ") + Describe(made)));
      QCOMPARE(dialogs_.messages.size(), 1);
      QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Information);
    }
  }
};

QTEST_MAIN(ConversionTest)
#include "conversion_test.moc"

/*
 * Exercises the main window's export of the listed rows as a script, reached through the N2
 * action, the ToolButton4 button and N2Click. Each test gets a fresh ProgramFolder with the
 * converter installed and a setting.ini with one preset per list. The window is built over
 * ExportDialogs, so the save question is answered from saveAnswer and recorded instead of shown.
 * Tests compare the written bytes with the expected commands, check the filter and suffix the save
 * question was asked with, and read failures from the recorded messages.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "runner/process_runner.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

using namespace morvex;

namespace {

// Each list has a single entry, so the expected commands below carry exactly these parameters, and
// PARAM0 of [container] gives the .mkv output suffix.
const char kPresets[] =
    "[videocodec]\nCOUNT=1\nLABEL0=v\nPARAM0=-vcodec mpeg4\n"
    "[audiocodec]\nCOUNT=1\nLABEL0=a\nPARAM0=-acodec aac\n"
    "[size]\nCOUNT=1\nLABEL0=s\nPARAM0=-s 160x120\n"
    "[container]\nCOUNT=1\nLABEL0=c\nPARAM0=.mkv\n";

// The exact text ExpectCannotWrite requires for every failed write.
const QString kCannotWrite = QStringLiteral("ファイルを作ることができません");

// Remembers the default suffix too, which the shared recorder drops.
class ExportDialogs : public RecordingDialogs {
public:
  // The suffix is recorded here first; the base class then records the filter and returns
  // saveAnswer.
  QString AskSaveFile(QWidget* parent, const QString& filter, const QString& suffix) override {
    saveSuffixes.append(suffix);
    return RecordingDialogs::AskSaveFile(parent, filter, suffix);
  }
  QStringList saveSuffixes;
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // Returns an empty array when the file cannot be opened, so a missing file never equals any
  // expected non-empty content.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

class ScriptExportWindowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  ExportDialogs dialogs_;

  QString Path(const QString& name) const { return folder_->Path(name); }

  void Write(const QString& name, const QByteArray& content, bool executable = false) {
    QVERIFY(folder_->Write(name, content, executable));
  }

  std::unique_ptr<TForm1> MakeForm(const CodePage& cp = CodePage::Utf8()) {
    // The output folder edit is pointed at the temporary folder, so output paths in the expected
    // text are built from folder_->Path().
    auto form = MakeTestWindow(folder_->Environment(dialogs_, {}, cp));
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(folder_->Path()));
    return form;
  }

  // Clears the messages after checking them, so a test can provoke several failures in a row and
  // each check sees exactly one new message.
  void ExpectCannotWrite() {
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constLast().text, kCannotWrite);
    QCOMPARE(dialogs_.messages.constLast().title, QStringLiteral("エラー"));
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Error);
    dialogs_.messages.clear();
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    // dialogs_ outlives each test function, so it is reset to drop the previous test's answers and
    // records.
    dialogs_ = ExportDialogs();
    QVERIFY(folder_->InstallConverter());
    Write(QStringLiteral("setting.ini"), kPresets);
  }

  // Windows writes a batch file instead: CR LF lines, " ^" continuations, a final pause
  // and every percent sign doubled, so that the command interpreter runs what a run runs.
  void writesEveryRowAsABatchFile() {
#ifndef _WIN32
    QSKIP("batch files are the Windows program's");
#else
    auto form = MakeForm();
    form->ApplyOptions({.NewLine = true, .Pause = true});
    // The percent sign in the second name is where the doubling to %% is checked.
    form->AddFiles({QStringLiteral("/v/a b.avi"), QStringLiteral("/v/表 %x.avi")});
    const QString target = Path(QStringLiteral("変換.bat"));
    dialogs_.saveAnswer = target;
    form->findChild<QAction*>(QStringLiteral("N2"))->trigger();

    QCOMPARE(dialogs_.saveFilters, QStringList{QStringLiteral("バッチファイル(*.bat)|*.bat")});
    QCOMPARE(dialogs_.saveSuffixes, QStringList{QStringLiteral("bat")});
    QVERIFY(dialogs_.messages.isEmpty());
    const QString dir = QDir::toNativeSeparators(folder_->Path());
    // .arg(dir) replaces only %1. The %%x text has no digit after its percent signs, so it stays
    // as written.
    const QString commands = QStringLiteral(
                                 "\"%1\\ffmpeg.exe\" -i \"\\v\\a b.avi\" -y  ^\r\n"
                                 "    -vcodec mpeg4 ^\r\n    -acodec aac ^\r\n"
                                 "    -s 160x120 ^\r\n"
                                 "    \"%1\\a b.mkv\"\r\n\r\n"
                                 "\"%1\\ffmpeg.exe\" -i \"\\v\\表 %%x.avi\" -y  ^\r\n"
                                 "    -vcodec mpeg4 ^\r\n    -acodec aac ^\r\n"
                                 "    -s 160x120 ^\r\n"
                                 "    \"%1\\表 %%x.mkv\"\r\n\r\n")
                                 .arg(dir);
    QCOMPARE(QString::fromUtf8(ReadAll(target)), commands + QStringLiteral("pause\r\n"));

    form->ApplyOptions({.NewLine = true, .Pause = false});
    // With saveAnswer unchanged, the button writes to the same target again, this time without the
    // pause line.
    form->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->click();
    QCOMPARE(QString::fromUtf8(ReadAll(target)), commands);
#endif
  }

  void writesEveryRowAsAnExecutableShellScript() {
#ifdef _WIN32
    QSKIP("shell scripts are the Linux program's");
#endif
    auto form = MakeForm();
    form->ApplyOptions({.NewLine = true, .Pause = true});
    // The "$x" in a name checks that a dollar sign comes out as \$ inside double quotes.
    form->AddFiles({QStringLiteral("/v/a b.avi"), QStringLiteral("/v/表 $x.avi")});
    const QString target = Path(QStringLiteral("変換.sh"));
    dialogs_.saveAnswer = target;
    form->findChild<QAction*>(QStringLiteral("N2"))->trigger();

    QCOMPARE(dialogs_.saveFilters, QStringList{QStringLiteral("シェルスクリプト(*.sh)|*.sh")});
    QCOMPARE(dialogs_.saveSuffixes, QStringList{QStringLiteral("sh")});
    QVERIFY(dialogs_.messages.isEmpty());
    const QString dir = folder_->Path();
    // Preset parameters are single-quoted word by word, while the converter, input and output
    // paths are double-quoted. With NewLine on, every line but the last of a command ends in a
    // space and a backslash.
    const QString commands = QStringLiteral(
                                 "#!/bin/sh\n"
                                 "\"%1/ffmpeg\" -i \"/v/a b.avi\" -y  \\\n"
                                 "    '-vcodec' 'mpeg4' \\\n    '-acodec' 'aac' \\\n"
                                 "    '-s' '160x120' \\\n"
                                 "    \"%1/a b.mkv\"\n\n"
                                 "\"%1/ffmpeg\" -i \"/v/表 \\$x.avi\" -y  \\\n"
                                 "    '-vcodec' 'mpeg4' \\\n    '-acodec' 'aac' \\\n"
                                 "    '-s' '160x120' \\\n"
                                 "    \"%1/表 \\$x.mkv\"\n\n")
                                 .arg(dir);
    const QString pauseLine = QStringLiteral(
        "printf '%s' '続行するには Enter キーを押してください . . . '; read -r _ || true\n");
    QCOMPARE(QString::fromUtf8(ReadAll(target)), commands + pauseLine);
    // The owner's execute bit must be set, so the script can be run directly.
    QVERIFY(QFileInfo(target).permissions().testFlag(QFile::ExeOwner));

    // Chosen again, the file is replaced whole: the shorter script leaves nothing behind.
    form->ApplyOptions({.NewLine = true, .Pause = false});
    form->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->click();
    QCOMPARE(QString::fromUtf8(ReadAll(target)), commands);
    // "*.sh*" would also match anything left beside the target with a longer name; only the target
    // itself may be there.
    QCOMPARE(QDir(dir).entryList({QStringLiteral("*.sh*")}),
             QStringList{QStringLiteral("変換.sh")});
  }

  // The script writes where a run of the same rows writes: no row over another's file.
  void rowsOfOneNameGetTheRunsNumberedOutputs() {
#ifdef _WIN32
    QSKIP("the shell script's quoting is the Linux program's; the names are the run's own");
#endif
    auto form = MakeForm();
    // With both options off, each row is one line and no pause line follows.
    form->ApplyOptions({.NewLine = false, .Pause = false});
    const QString dir = folder_->Path();
    // Expected outputs: /v/clip.avi gets "clip (2).mkv" and /w/clip.avi gets "clip (3).mkv". The
    // listed dir/clip.mkv, whose plain output would be its own path, gets "clip.mkv.mkv".
    form->AddFiles({QStringLiteral("/v/clip.avi"), QStringLiteral("/w/clip.avi"),
                    dir + QStringLiteral("/clip.mkv")});
    const QString target = Path(QStringLiteral("numbered.sh"));
    dialogs_.saveAnswer = target;
    form->N2Click();
    QVERIFY(dialogs_.messages.isEmpty());
    const QString line = QStringLiteral(
        "\"%1/ffmpeg\" -i \"%2\" -y  '-vcodec' 'mpeg4' '-acodec' 'aac' "
        "'-s' '160x120' \"%3\"\n\n");
    QCOMPARE(
        QString::fromUtf8(ReadAll(target)),
        QStringLiteral("#!/bin/sh\n") +
            line.arg(dir, QStringLiteral("/v/clip.avi"), dir + QStringLiteral("/clip (2).mkv")) +
            line.arg(dir, QStringLiteral("/w/clip.avi"), dir + QStringLiteral("/clip (3).mkv")) +
            line.arg(dir, dir + QStringLiteral("/clip.mkv"),
                     dir + QStringLiteral("/clip.mkv.mkv")));
  }

  void theChosenNameIsKeptWhereTheCodePageLacksItsCharacters() {
    // Cp932 cannot encode the emoji in the chosen file name, yet the file must still be written
    // under exactly that name.
    auto form = MakeForm(CodePage::Cp932());
    form->AddFiles({QStringLiteral("/v/a.avi")});
    const QString target = Path(QStringLiteral("変換😀.sh"));
    dialogs_.saveAnswer = target;
    form->N2Click();
    QVERIFY(dialogs_.messages.isEmpty());
#ifdef _WIN32
    // A batch file starts straight with the quoted converter path; a shell script starts with its
    // shebang line first.
    QVERIFY(ReadAll(target).startsWith("\""));
#else
    QVERIFY(ReadAll(target).startsWith("#!/bin/sh\n\""));
#endif
  }

  void nothingHappensWithoutFilesWhileRunningOrWhenCancelled() {
    auto form = MakeForm();
    dialogs_.saveAnswer = Path(QStringLiteral("out.sh"));
    // With no rows listed, the save question is not even asked.
    form->N2Click();  // nothing listed
    QVERIFY(dialogs_.saveFilters.isEmpty());

    form->AddFiles({QStringLiteral("/v/slow.avi")});
    bool asked = true;
    // The single-shot connection reacts only to the converter's first output. The zero timer
    // defers the export attempt until after the Read handler returns, while the run is still under
    // way. Terminate then ends the run, so RunToEnd can return.
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] {
          QTimer::singleShot(0, form.get(), [&] {
            form->N2Click();  // a conversion is under way
            // asked starts as true, so the check below also fails if this callback never runs.
            asked = !dialogs_.saveFilters.isEmpty();
            form->JvCreateProcess1->Terminate();
          });
        },
        Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form));
    QVERIFY(!asked);
    // Clearing here makes the later empty-messages check concern only the cancelled export.
    dialogs_.messages.clear();  // the run's own end message

    // An empty answer reads as a cancel: the question is asked once, and there is no message and
    // no file.
    dialogs_.saveAnswer.clear();  // cancelled
    form->N2Click();
    QCOMPARE(dialogs_.saveFilters.size(), 1);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(QDir(folder_->Path()).entryList({QStringLiteral("*.sh*")}).isEmpty());
  }

  void aListWithoutSelectionIsNamedAndNothingIsAsked() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a.avi")});
    // Index -1 leaves the container list without a selection, so the export stops before the save
    // question and names the missing list.
    form->ComboBox5->setCurrentIndex(-1);
    dialogs_.saveAnswer = Path(QStringLiteral("out.sh"));
    form->N2Click();
    QVERIFY(dialogs_.saveFilters.isEmpty());
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constLast().text,
             QStringLiteral("「コンテナ・拡張子」が選択されていません。"));
    QVERIFY(!QFile::exists(Path(QStringLiteral("out.sh"))));
  }

  void aFileThatCannotBeWrittenIsReportedAndTheOldOneKept() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a.avi")});

    // The parent folder does not exist: the write fails and the folder is not created.
    dialogs_.saveAnswer = Path(QStringLiteral("missing/out.sh"));
    form->N2Click();
    ExpectCannotWrite();
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("missing"))));

    // A directory already sits at the target path; it cannot be replaced, and its contents stay.
    QVERIFY(QDir(folder_->Path()).mkdir(QStringLiteral("taken.sh")));
    Write(QStringLiteral("taken.sh/inside"), "kept");
    dialogs_.saveAnswer = Path(QStringLiteral("taken.sh"));
    form->N2Click();
    ExpectCannotWrite();
    QCOMPARE(ReadAll(Path(QStringLiteral("taken.sh/inside"))), QByteArray("kept"));

#ifdef Q_OS_UNIX
    // A write cut short (as on a full disk) leaves the earlier script as it was; even root
    // is bound by the file-size limit.
    Write(QStringLiteral("earlier.sh"), "#!/bin/sh\necho earlier\n");
    dialogs_.saveAnswer = Path(QStringLiteral("earlier.sh"));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // A 16-byte file-size limit makes any longer write fail. SIGXFSZ is ignored so the process
    // gets a write error instead of being killed. Both are restored straight after the click,
    // before any check could return early and leave them in place.
    small.rlim_cur = 16;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    form->N2Click();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    ExpectCannotWrite();
    QCOMPARE(ReadAll(Path(QStringLiteral("earlier.sh"))), QByteArray("#!/bin/sh\necho earlier\n"));
#endif
    // No partial file named after the target with a further suffix may remain from any of the
    // failed writes.
    QCOMPARE(QDir(folder_->Path()).entryList({QStringLiteral("*.sh.*")}), QStringList());
  }
};

QTEST_MAIN(ScriptExportWindowTest)
#include "script_export_window_test.moc"

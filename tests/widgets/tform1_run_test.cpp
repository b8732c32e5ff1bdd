#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "runner/gradient_progress_bar.h"
#include "runner/process_runner.h"
#include "runner/log_window.h"
#include "app/tform5.h"
#include "app/tform6.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

using namespace morvex;

namespace {

// What the code under test writes on standard error while this exists, kept in `path`.
class CapturedStandardError {
public:
  explicit CapturedStandardError(const QString& path) : path_(path) {
    std::fflush(stderr);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr) return;
    saved_ = Duplicate(Fileno(stderr));
    Duplicate2(Fileno(file), Fileno(stderr));
    std::fclose(file);
  }
  ~CapturedStandardError() { Restore(); }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

  // Ends the capture and returns what was written.
  QByteArray Text() {
    Restore();
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private:
#ifdef _WIN32
  static int Fileno(FILE* file) {
    return _fileno(file);
  }
  static int Duplicate(int fd) {
    return _dup(fd);
  }
  static void Duplicate2(int from, int to) {
    _dup2(from, to);
  }
  static void Close(int fd) {
    _close(fd);
  }
#else
  static int Fileno(FILE* file) {
    return fileno(file);
  }
  static int Duplicate(int fd) {
    return dup(fd);
  }
  static void Duplicate2(int from, int to) {
    dup2(from, to);
  }
  static void Close(int fd) {
    close(fd);
  }
#endif

  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    Duplicate2(saved_, Fileno(stderr));
    Close(saved_);
    saved_ = -1;
  }

  QString path_;
  int saved_ = -1;
};

}  // namespace

class TForm1RunTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;

  QString Path(const QString& name) const { return folder_->Path(name); }

  // The arguments as the system spells them, as start-up hands them over.
  std::unique_ptr<TForm1> MakeForm(std::vector<std::string> arguments = {}) {
    for (std::string& argument : arguments)
      argument = QDir::toNativeSeparators(QString::fromStdString(argument)).toStdString();
    auto form = MakeTestWindow(folder_->Environment(dialogs_, std::move(arguments)));
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(folder_->Path()));
    return form;
  }

  QStringList Calls() const {
    QFile log(Path(QStringLiteral("calls.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    // Named as the system names files; the tests list them with '/'.
    return QDir::fromNativeSeparators(QString::fromUtf8(log.readAll()))
        .split(u'\n', Qt::SkipEmptyParts);
  }

  QString LastMessage() const {
    return dialogs_.messages.isEmpty() ? QString() : dialogs_.messages.constLast().text;
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    QVERIFY(folder_->InstallConverter());
    QVERIFY(folder_->Write(QStringLiteral("setting.ini"), kOnePresetEach));
  }

  void convertsEveryRowInOrderAndResetsTheProgressLine() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a b.avi"), QStringLiteral("/v/表.avi")});
    int reads = 0;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] { ++reads; });
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls(), (QStringList{QStringLiteral("/v/a b.avi"), QStringLiteral("/v/表.avi")}));
    QVERIFY(reads > 0);
    QCOMPARE(GridColumn(*form, 1),
             (QStringList{QStringLiteral("00:00:00"), QStringLiteral("00:00:00")}));
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(LastMessage(), QStringLiteral("処理が終了しました"));
    QCOMPARE(dialogs_.messages.constLast().title, QStringLiteral("情報"));
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Information);
    QCOMPARE(form->Label1->text(), QString());
    QCOMPARE(form->Label2->text(), QStringLiteral("00:00:00"));
    QCOMPARE(form->Label3->text(), QStringLiteral("--:--:--"));
    QCOMPARE(form->Label7->text(), QStringLiteral("---"));
    QCOMPARE(form->JvGradientProgressBar1->value(), 0);
    QCOMPARE(form->StringGrid1->currentIndex().row(), 1);
    QCOMPARE(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady);
  }

  // However long the list, the row being converted is selected and in view.
  void theRunningRowIsSelectedAndInView() {
    auto form = MakeForm();
    QStringList files;
    for (int i = 0; i < 30; ++i) files << QStringLiteral("/v/%1.avi").arg(i);
    form->AddFiles(files);
    form->show();
    QStringList outOfView;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      const int row = form->JvCreateProcess1->Tag();
      const QModelIndex index = form->StringGrid1->model()->index(row, 0);
      const bool shown =
          form->StringGrid1->viewport()->rect().contains(form->StringGrid1->visualRect(index));
      if (form->StringGrid1->currentIndex().row() != row || !shown)
        outOfView << QString::number(row);
    });
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 30);
    QCOMPARE(outOfView, QStringList());
  }

  void failedRowsAreMarkedAndCounted() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/bad.avi"), QStringLiteral("/v/good.avi"),
                    QStringLiteral("/v/crash.avi")});
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 3);
    const QStringList times = GridColumn(*form, 1);
    QVERIFY2(times[0].endsWith(QStringLiteral("失敗")), qPrintable(times[0]));
    QVERIFY(!times[1].contains(QStringLiteral("失敗")));
    QVERIFY2(times[2].endsWith(QStringLiteral("失敗")), qPrintable(times[2]));
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Warning);
    QCOMPARE(LastMessage(),
             QStringLiteral("処理が終了しました\n変換できなかったファイル: 2 個\n変換ログ: ") +
                 Path(QStringLiteral("logs")));

    // A second run does not stack the marks.
    QVERIFY(RunToEnd(*form));
    QCOMPARE(GridColumn(*form, 1)[0].count(QStringLiteral("失敗")), 1);
  }

  // A converter that says it succeeded but wrote nothing did not convert its file.
  void exitStatusZeroWithoutAnOutputIsAFailure() {
    auto form = MakeForm({"/v/silent.avi", "/v/good.avi"});
    form->AddCommandLineFiles();
    QVERIFY(ActivateToEnd(*form));
    const QStringList times = GridColumn(*form, 1);
    QVERIFY2(times[0].endsWith(QStringLiteral("失敗")), qPrintable(times[0]));
    QVERIFY2(!times[1].contains(QStringLiteral("失敗")), qPrintable(times[1]));
    QCOMPARE(form->ExitCode(), 1);
  }

  // Equal names from different folders, and an output that would be another listed input,
  // get numbered names: no row writes over another's file.
  void rowsNeverWriteOverEachOther() {
    auto form = MakeForm();
    const QString holiday = Path(QStringLiteral("holiday.mp4"));
    QVERIFY(folder_->Write(QStringLiteral("holiday.mp4"), "the user's original"));
    form->AddFiles({QStringLiteral("/v/a/clip.avi"), QStringLiteral("/v/b/clip.avi"),
                    QStringLiteral("/v/holiday.avi"), holiday});
    QVERIFY(RunToEnd(*form));
    QCOMPARE(GridColumn(*form, 1).filter(QStringLiteral("失敗")), QStringList());
    for (const char* name : {"clip.mp4", "clip (2).mp4", "holiday (2).mp4", "holiday.mp4.mp4"})
      QVERIFY2(QFile::exists(Path(QString::fromUtf8(name))), name);
    QCOMPARE(folder_->Read(QStringLiteral("holiday.mp4")), QByteArray("the user's original"));
  }

  // Links in the output folder at the outputs' names: a hard link to a listed input, and a
  // symbolic link to one. Neither is written through; the rows take numbered names, the
  // same ones the exported script gives them.
  void aListedInputBehindALinkAtAnOutputsNameSurvives() {
    namespace fs = std::filesystem;
    const fs::path out = folder_->Path().toStdU16String();
    fs::create_directories(out / "in");
    QVERIFY(folder_->Write(QStringLiteral("in/b.mp4"), "the user's original"));
    std::error_code error;
    fs::create_hard_link(out / "in" / "b.mp4", out / "a.mp4", error);
    if (error) QSKIP("hard links cannot be made here");
    fs::create_symlink(out / "in" / "b.mp4", out / "c.mp4", error);
    const bool symbolic = !error;
    QStringList inputs = {Path(QStringLiteral("in/a.avi")), Path(QStringLiteral("in/b.mp4"))};
    QStringList outputs = {QStringLiteral("a (2).mp4"), QStringLiteral("b.mp4")};
    if (symbolic) {
      inputs << Path(QStringLiteral("in/c.avi"));
      outputs << QStringLiteral("c (2).mp4");
    }
    for (QString& input : inputs) input = QDir::toNativeSeparators(input);

    auto form = MakeForm();
    form->AddFiles(inputs);
    const QString script = Path(QStringLiteral("names.script"));
    dialogs_.saveAnswer = script;
    form->N2Click();
    QVERIFY(RunToEnd(*form));

    QCOMPARE(GridColumn(*form, 1).filter(QStringLiteral("失敗")), QStringList());
    QCOMPARE(folder_->Read(QStringLiteral("in/b.mp4")), QByteArray("the user's original"));
    QCOMPARE(folder_->Read(QStringLiteral("a.mp4")), QByteArray("the user's original"));
    if (symbolic) {
      QVERIFY(fs::is_symlink(out / "c.mp4"));
      QCOMPARE(folder_->Read(QStringLiteral("c.mp4")), QByteArray("the user's original"));
    }
    const QString written = QString::fromUtf8(folder_->Read(QStringLiteral("names.script")));
    const auto quoted = [&](const QString& name) {
      return u'"' + QDir::toNativeSeparators(Path(name)) + u'"';
    };
    for (const QString& output : outputs) {
      QCOMPARE(folder_->Read(output), QByteArray("converted"));
      QVERIFY2(written.contains(quoted(output)), qPrintable(output + u'\n' + written));
    }
    for (const char* link : {"a.mp4", "c.mp4"})
      QVERIFY2(!written.contains(quoted(QString::fromLatin1(link))), link);
  }

  // An output folder that is empty or taken from wherever the program started is refused
  // before anything starts, by the run, the export and the unattended run alike.
  void anOutputFolderThatIsNotAbsoluteIsRefused_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty") << QString();
    QTest::newRow("relative") << QStringLiteral("out");
    QTest::newRow("current folder") << QStringLiteral(".");
#ifdef _WIN32
    QTest::newRow("on the current drive") << QStringLiteral("\\out");
    QTest::newRow("a drive's current folder") << QStringLiteral("D:out");
#else
    QTest::newRow("home not expanded") << QStringLiteral("~/out");
#endif
  }

  void anOutputFolderThatIsNotAbsoluteIsRefused() {
    QFETCH(QString, folder);
    const QString refusal = QStringLiteral("出力先のフォルダが正しくありません\n") + folder;
    const auto expectRefused = [&] {
      QCOMPARE(dialogs_.messages.size(), 1);
      QCOMPARE(LastMessage(), refusal);
      QCOMPARE(dialogs_.messages.constLast().title, QStringLiteral("エラー"));
      QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Error);
      dialogs_.messages.clear();
    };
    {
      auto form = MakeForm();
      form->JvDirectoryEdit1->setText(folder);
      form->AddFiles({QStringLiteral("/v/a.avi")});
      QVERIFY(RunToEnd(*form));
      expectRefused();
      QVERIFY(!form->RunUnderWay());
      QVERIFY(form->RowLog(0).empty());

      dialogs_.saveAnswer = Path(QStringLiteral("out.script"));
      form->N2Click();
      expectRefused();
      QVERIFY(dialogs_.saveFilters.isEmpty());  // nothing asked
      QVERIFY(!QFile::exists(dialogs_.saveAnswer));
    }
    {
      auto form = MakeForm({"/v/a.avi"});
      form->JvDirectoryEdit1->setText(folder);
      form->AddCommandLineFiles();
      QSignalSpy closed(form.get(), &TForm1::closed);
      QVERIFY(ActivateToEnd(*form));
      expectRefused();
      QCOMPARE(closed.count(), 1);
      QCOMPARE(form->ExitCode(), 1);
    }
    QVERIFY(Calls().isEmpty());
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("logs"))));
  }

  // Every row's converter output is kept in a log of its own, which opens from the row.
  void eachRowsLogOpensFromItsRow() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/good.avi"), QStringLiteral("/v/bad.avi")});
    form->show();
    QVERIFY(RunToEnd(*form));
    const QString good = QString::fromStdString(form->RowLog(0).string());
    const QString bad = QString::fromStdString(form->RowLog(1).string());
    QVERIFY2(QDir::fromNativeSeparators(good).startsWith(Path(QStringLiteral("logs/"))),
             qPrintable(good));
    QVERIFY2(good.endsWith(QStringLiteral("_001_good.avi.log")), qPrintable(good));
    QVERIFY2(bad.endsWith(QStringLiteral("_002_bad.avi.log")), qPrintable(bad));
    QFile log(bad);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The command as it ran, everything the converter said, and how the row ended.
    QVERIFY2(text.startsWith(
                 QStringLiteral("\"%1\" ").arg(QDir::toNativeSeparators(Path(kConverterName)))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("frame=1 time=00:00:01.00 bitrate=1\rframe=2")),
             qPrintable(text));
    const QString reason = QDir::toNativeSeparators(QStringLiteral("/v/bad.avi")) +
                           QStringLiteral(": Invalid data found when processing input");
    QVERIFY2(text.endsWith(QStringLiteral(": 失敗: %1\n").arg(reason)), qPrintable(text));

    // The row's menu shows it, as a console would have shown it.
    const QRect cell = form->StringGrid1->visualRect(form->StringGrid1->model()->index(1, 0));
    emit form->StringGrid1->customContextMenuRequested(cell.center());
    // The menu is up, and nothing waits for the choice.
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
      items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    QCOMPARE(items, QStringList{QStringLiteral("変換ログを表示")});
    menu->actions().constFirst()->trigger();
    menu->close();
    QTRY_VERIFY(menu == nullptr);  // gone once closed
    auto* window = form->findChild<ConverterLogWindow*>();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("変換ログ - bad.avi"));
    const QString shown = window->Memo1->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("frame=2 time=00:00:04.00 bitrate=1")),
             qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("frame=1")), qPrintable(shown));  // replaced
    QVERIFY(shown.contains(reason));

    // The log goes with its file when a row above leaves the list; a new file has none.
    form->StringGrid1->setCurrentIndex(form->StringGrid1->model()->index(0, 0));
    form->D1Click();
    QCOMPARE(QString::fromStdString(form->RowLog(0).string()), bad);
    form->AddFiles({QStringLiteral("/v/new.avi")});
    QVERIFY(form->RowLog(1).empty());
    QVERIFY(!form->ShowConverterLog(1));
  }

  // A log folder that cannot be made, or a full disk, costs the logs and nothing else.
  void logsThatCannotBeWrittenNeverStopARun() {
    QVERIFY(folder_->Write(QStringLiteral("logs"), "a file where the log folder should be"));
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/bad.avi")});
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 2);
    QVERIFY(QFile::exists(Path(QStringLiteral("a.mp4"))));
    QVERIFY(form->RowLog(0).empty());
    QCOMPARE(LastMessage(), QStringLiteral("処理が終了しました\n変換できなかったファイル: 1 個"));
  }

  // The output folder is removed in the middle of a run: the converter still says it
  // succeeded, but no row without an output counts as converted.
  void anOutputFolderThatVanishesFailsTheRowsLeft() {
    auto form = MakeForm();
    const QString out = Path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    form->JvDirectoryEdit1->setText(out);
    form->AddFiles(
        {QStringLiteral("/v/a.avi"), QStringLiteral("/v/vanish.avi"), QStringLiteral("/v/c.avi")});
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 3);
    const QStringList times = GridColumn(*form, 1);
    QVERIFY2(!times[0].contains(QStringLiteral("失敗")), qPrintable(times[0]));
    QVERIFY2(times[1].endsWith(QStringLiteral("失敗")), qPrintable(times[1]));
    QVERIFY2(times[2].endsWith(QStringLiteral("失敗")), qPrintable(times[2]));
    QVERIFY(LastMessage().contains(QStringLiteral("変換できなかったファイル: 2 個")));
  }

  // Names that are no text, dropped as a file manager drops them (each byte of the name
  // percent-encoded in a URI list): Shift-JIS names, and a Latin-1 name beside its twin that
  // shows alike. Each stays a row of its own, and its converter gets that file's bytes.
  void droppedByteNamesReachTheConverterByteForByte() {
#ifdef _WIN32
    QSKIP("Windows hands names over as text: there are no bytes to keep");
#else
    const ScratchFolder files;
    const std::string folder = files.Path().native();
    const std::vector<std::string> names = {"\x82\xA0.avi", "\x82\xA2.avi", "caf\xE9.avi",
                                            "caf\xEF\xBF\xBD.avi"};
    QByteArray uriList = "# dropped\r\n";
    std::string expectedCalls;
    for (const std::string& name : names) {
      std::ofstream(folder + "/" + name) << "clip";
      uriList += "file://" + QByteArray::fromStdString(folder).toPercentEncoding("/") + "/" +
                 QByteArray::fromStdString(name).toPercentEncoding() + "\r\n";
      expectedCalls += folder + "/" + name + "\n";
    }
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList);

    auto form = MakeForm();
    form->JvDirectoryEdit1->setText(QString::fromStdString(folder));
    QWidget* target = form->StringGrid1->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    const QString shown = QString::fromStdString(folder);
    QCOMPARE(GridColumn(*form, 0), (QStringList{shown + QStringLiteral("/\uFFFD\uFFFD.avi"),
                                                shown + QStringLiteral("/\uFFFD\uFFFD.avi"),
                                                shown + QStringLiteral("/caf\uFFFD.avi"),
                                                shown + QStringLiteral("/caf\uFFFD.avi")}));

    QVERIFY(RunToEnd(*form));
    QCOMPARE(folder_->Read(QStringLiteral("calls.log")).toStdString(), expectedCalls);
    QCOMPARE(GridColumn(*form, 1).filter(QStringLiteral("失敗")), QStringList());
    for (const char* output :
         {"\x82\xA0.mp4", "\x82\xA2.mp4", "caf\xE9.mp4", "caf\xEF\xBF\xBD.mp4"})
      QVERIFY2(std::filesystem::is_regular_file(folder + "/" + output), output);
#endif
  }

  void missingConverterIsReportedAndNothingRuns() {
    QFile::remove(Path(kConverterName));
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a.avi")});
    QVERIFY(RunToEnd(*form));
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(LastMessage(), kMissingConverter);
    QCOMPARE(dialogs_.messages.constLast().title, QStringLiteral("エラー"));
    QCOMPARE(GridColumn(*form, 1), QStringList{QString()});
  }

  void emptyListOrEmptyPresetListRefusesToRun() {
    auto form = MakeForm();
    form->G1Click();  // nothing listed: nothing happens, nothing is said
    QVERIFY(dialogs_.messages.isEmpty());
    form->AddFiles({QStringLiteral("/v/a.avi")});
    form->ComboBox2->setCurrentIndex(-1);
    QVERIFY(RunToEnd(*form));
    QVERIFY(Calls().isEmpty());
    QCOMPARE(LastMessage(), QStringLiteral("「サイズ・ビットレート」が選択されていません。"));
  }

  void abortStopsTheRunAtOnce() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/one.avi"), QStringLiteral("/v/slow.avi"),
                    QStringLiteral("/v/three.avi")});
    // What the converter of the second row has written so far, under its temporary name.
    const QString partial = Path(
        QStringLiteral(".morvex-output-%1-2-slow.mp4").arg(QCoreApplication::applicationPid()));
    bool aborting = false;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      if (form->JvCreateProcess1->Tag() != 1 || aborting) return;
      aborting = true;
      QVERIFY(folder_->Write(QFileInfo(partial).fileName(), "half a file"));
      QTimer::singleShot(0, form.get(), [&] { form->S1Click(); });
    });
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 2);
    QCOMPARE(LastMessage(), QStringLiteral("処理を中断しました"));
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Error);
    QCOMPARE(form->Label2->text(), QStringLiteral("00:00:00"));
    QTRY_COMPARE(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(form->JvCreateProcess1->LastOutcome(), ProcessRunner::Outcome::Killed);
    // Aborted, not failed; and nothing of it is left, under any name.
    QCOMPARE(GridColumn(*form, 1)[1], QStringLiteral("00:00:00 中断"));
    QVERIFY(!QFile::exists(partial));
    QVERIFY(!QFile::exists(Path(QStringLiteral("slow.mp4"))));
    QVERIFY(QFile::exists(Path(QStringLiteral("one.mp4"))));
  }

  // An output appears under its name only once it is whole: the converter writes a hidden
  // name of ours. An earlier result at the name is replaced, as the converter would; a file
  // that appears at the name while the row converts stays, and the output takes the next
  // name. A failed row leaves nothing.
  void outputsAppearWholeOrNotAtAll() {
    QVERIFY(folder_->Write(QStringLiteral("old.mp4"), "earlier result"));
    // A link planted where the first row's temporary output would go is not written through.
    QVERIFY(folder_->Write(QStringLiteral("victim"), "someone's file"));
    const QString planted =
        QStringLiteral(".morvex-output-%1-1-old.mp4").arg(QCoreApplication::applicationPid());
    const bool linked =
        MakeSymbolicLink(std::filesystem::path(Path(QStringLiteral("victim")).toStdU16String()),
                         std::filesystem::path(Path(planted).toStdU16String()));
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/old.avi"), QStringLiteral("/v/late.avi"),
                    QStringLiteral("/v/bad.avi")});
    QStringList namedWhileConverting;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      // The earlier result stands until the new one is whole.
      if (form->JvCreateProcess1->Tag() == 0)
        namedWhileConverting << QString::fromUtf8(folder_->Read(QStringLiteral("old.mp4")));
      if (form->JvCreateProcess1->Tag() == 1 && !QFile::exists(Path(QStringLiteral("late.mp4"))))
        QVERIFY(folder_->Write(QStringLiteral("late.mp4"), "the user's own"));
    });
    QVERIFY(RunToEnd(*form));
    QCOMPARE(folder_->Read(QStringLiteral("old.mp4")), QByteArray("converted"));
    QCOMPARE(folder_->Read(QStringLiteral("victim")), QByteArray("someone's file"));
    if (linked) QVERIFY(QFileInfo(Path(planted)).isSymLink());
    QCOMPARE(folder_->Read(QStringLiteral("late.mp4")), QByteArray("the user's own"));
    QCOMPARE(folder_->Read(QStringLiteral("late (2).mp4")), QByteArray("converted"));
    QCOMPARE(QDir(folder_->Path())
                 .entryList({QStringLiteral("*.mp4")},
                            QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name),
             (QStringList{QStringLiteral("late (2).mp4"), QStringLiteral("late.mp4"),
                          QStringLiteral("old.mp4")}));
    QVERIFY(!namedWhileConverting.isEmpty());
    for (const QString& named : namedWhileConverting)
      QCOMPARE(named, QStringLiteral("earlier result"));
    QVERIFY(GridColumn(*form, 1)[2].endsWith(QStringLiteral("失敗")));
  }

  void guardsHoldDuringARunAndDropsJoinIt() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/slow.avi")});
    bool checked = false;
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] {
          QTimer::singleShot(0, form.get(), [&] {
            dialogs_.openAnswer = {QStringLiteral("/v/added.avi")};
            form->A1Click();                            // refused while converting
            form->D1Click();                            // refused too
            form->G1Click();                            // a second run does not start
            form->X1Click();                            // the exit command does nothing
            form->JvDragDrop1Drop({"/v/dropped.avi"});  // a drop joins

            checked = form->FileCount() == 2 && dialogs_.openFilters.isEmpty() && form->isVisible();
            // Stop the slow converter; its row then counts as failed, the run goes on.
            form->JvCreateProcess1->Terminate();
          });
        },
        Qt::SingleShotConnection);
    form->show();
    QVERIFY(RunToEnd(*form));
    QVERIFY(checked);
    QCOMPARE(Calls(),
             (QStringList{QStringLiteral("/v/slow.avi"), QStringLiteral("/v/dropped.avi")}));
    QVERIFY(form->isVisible());
  }

  void closeDuringARunWaitsForTheEnd() {
    auto form = MakeForm();
    form->show();
    form->AddFiles({QStringLiteral("/v/slow.avi"), QStringLiteral("/v/two.avi")});
    QSignalSpy closed(form.get(), &TForm1::closed);
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] {
          QTimer::singleShot(0, form.get(), [&] {
            form->close();
            QVERIFY(form->isVisible());
            QCOMPARE(closed.count(), 0);
            form->JvCreateProcess1->Terminate();
          });
        },
        Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 2);  // the run went on to its last row
    QCOMPARE(closed.count(), 1);  // and the window closed after its end
  }

  // A converter that cannot be started while a close is held: the error is shown, the
  // progress line is reset, and the window closes as it was asked to.
  void startFailureMidRunKeepsAHeldClose() {
    auto form = MakeForm();
    form->show();
    form->AddFiles({QStringLiteral("/v/slow.avi"), QStringLiteral("/v/two.avi")});
    QSignalSpy closed(form.get(), &TForm1::closed);
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] {
          QTimer::singleShot(0, form.get(), [&] {
            form->close();
            QVERIFY(form->isVisible());
            // A running program may be renamed on every system, not removed.
            QVERIFY(QFile::rename(Path(kConverterName), Path(QStringLiteral("old"))));
            QVERIFY(folder_->InstallUnstartableConverter());
            form->JvCreateProcess1->Terminate();
          });
        },
        Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 1);
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Error);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(form->Label1->text(), QString());
    QCOMPARE(form->Label7->text(), QStringLiteral("---"));
    QCOMPARE(form->JvGradientProgressBar1->value(), 0);
  }

  void unattendedRunConvertsQuietlyAndReportsItsOutcome() {
    {
      auto form = MakeForm({"/v/a.avi", "/v/b.avi"});
      form->AddCommandLineFiles();
      QSignalSpy closed(form.get(), &TForm1::closed);
      QVERIFY(ActivateToEnd(*form));
      QCOMPARE(Calls().size(), 2);
      QVERIFY(dialogs_.messages.isEmpty());
      QCOMPARE(closed.count(), 1);
      QCOMPARE(form->ExitCode(), 0);
      QCOMPARE(form->Label7->text(), QStringLiteral("100"));  // left as the run left it
    }
    {
      auto form = MakeForm({"/v/bad.avi", "/v/b.avi"});
      form->AddCommandLineFiles();
      QVERIFY(ActivateToEnd(*form));
      QCOMPARE(form->ExitCode(), 1);
    }
  }

  // A converter that crashes after an ordinary line is told as crashed, with its signal or
  // exception code, in its row's log and in the unattended report, which names the file
  // once even when the converter's own message begins with it.
  void crashesAndFailuresAreToldAsTheyAre() {
#ifdef _WIN32
    const QString crashed =
        QStringLiteral("変換プログラムが異常終了しました (例外コード 0xC0000005)");
#else
    const QString crashed =
        QStringLiteral("変換プログラムが異常終了しました (シグナル 11: SIGSEGV)");
#endif
    auto form = MakeForm({"/v/segv.avi", "/v/bad.avi", "/v/silent.avi", "/v/good.avi"});
    form->AddCommandLineFiles();
    CapturedStandardError captured(Path(QStringLiteral("stderr.txt")));
    QVERIFY(ActivateToEnd(*form));
    const QString report = QString::fromUtf8(captured.Text());
    QCOMPARE(Calls().size(), 4);
    QCOMPARE(form->ExitCode(), 1);

    const auto native = [](const char* path) {
      return QDir::toNativeSeparators(QString::fromUtf8(path));
    };
    const QString reasons[] = {crashed, QStringLiteral("Invalid data found when processing input"),
                               QStringLiteral("出力ファイルがありません")};
    const char* paths[] = {"/v/segv.avi", "/v/bad.avi", "/v/silent.avi"};
    for (int row = 0; row < 3; ++row) {
      QFile log(QString::fromStdString(form->RowLog(row).string()));
      QVERIFY2(log.open(QIODevice::ReadOnly), paths[row]);
      const QString text = QString::fromUtf8(log.readAll());
      // The log keeps what the converter said, the path and all.
      const QString logged =
          row == 1 ? native(paths[row]) + QStringLiteral(": ") + reasons[row] : reasons[row];
      QVERIFY2(text.endsWith(QStringLiteral(": 失敗: %1\n").arg(logged)), qPrintable(text));
      const QString line = QStringLiteral(": %1: %2\n").arg(native(paths[row]), reasons[row]);
      QVERIFY2(report.contains(line), qPrintable(report));
    }
    QVERIFY2(!report.contains(QStringLiteral("encoder")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Duration")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("good.avi")), qPrintable(report));
    QCOMPARE(report.count(u'\n'), 3);
  }

  // The run command pressed again while converting, and while a modal window opened as a
  // converter ended is still open, starts nothing: the next row starts behind that window,
  // and every file is converted once.
  void runCommandDuringARunDoesNothing() {
    auto form = MakeForm();
    form->AddFiles(
        {QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi")});
    int pressedWhileConverting = 0;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      ++pressedWhileConverting;
      form->Invoke(&TForm1::G1Click);
    });
    bool nextRowStartedBehindIt = false;
    connect(
        form->JvCreateProcess1, &ProcessRunner::ready, this,
        [&] {
          // As a modal window opened when the converter ends would, handle events in a loop
          // of its own until the next row's converter is running.
          QEventLoop modal;
          QTimer poll;
          connect(&poll, &QTimer::timeout, &modal, [&] {
            if (form->JvCreateProcess1->Tag() != 1 ||
                form->JvCreateProcess1->State() != ProcessRunner::ProcessState::psWaiting)
              return;
            nextRowStartedBehindIt = true;
            form->Invoke(&TForm1::G1Click);
            modal.quit();
          });
          poll.start(5);
          QTimer::singleShot(20000, &modal, &QEventLoop::quit);
          modal.exec();
        },
        Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form));
    QVERIFY(nextRowStartedBehindIt);
    QVERIFY(pressedWhileConverting > 0);
    QCOMPARE(Calls(), (QStringList{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"),
                                   QStringLiteral("/v/c.avi")}));
    QCOMPARE(dialogs_.messages.size(), 1);  // one end of one run
    QVERIFY(!form->RunUnderWay());
  }

  // The settings dialog opened as an unattended run begins and left open: every file is
  // converted behind it, and the run ends and closes the window with the dialog still up.
  void aModalDialogHoldsNoBatch() {
    auto form = MakeForm({"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    TForm5 form5(*form, form.get());
    form->AttachSettingsDialog(&form5);
    form->AddCommandLineFiles();
    form->show();
    QSignalSpy closed(form.get(), &TForm1::closed);
    bool endedBehindTheDialog = false;
    QTimer::singleShot(0, form.get(), [&] {
      QTimer poll;
      connect(&poll, &QTimer::timeout, &form5, [&] {
        if (closed.count() == 0) return;
        endedBehindTheDialog = form5.isVisible();
        form5.reject();
      });
      poll.start(5);
      QTimer::singleShot(30000, &form5, &QDialog::reject);
      form->D2Click();
    });
    form->FormActivate();
    QTRY_VERIFY_WITH_TIMEOUT(!form5.isVisible() && closed.count() == 1, 40000);
    QVERIFY(endedBehindTheDialog);
    QCOMPARE(Calls().size(), 3);
    QCOMPARE(form->ExitCode(), 0);
  }

  // Told to quit mid-run, the window kills the converter, shows and does nothing more, and
  // closes; an unattended run then reports that not every file was converted.
  void quitDuringARunEndsItQuietly_data() {
    QTest::addColumn<bool>("unattended");
    QTest::newRow("attended") << false;
    QTest::newRow("unattended") << true;
  }

  void quitDuringARunEndsItQuietly() {
    QFETCH(bool, unattended);
    auto form = unattended ? MakeForm({"/v/slow.avi", "/v/two.avi"}) : MakeForm();
    if (unattended) {
      form->AddCommandLineFiles();
    } else {
      form->AddFiles({QStringLiteral("/v/slow.avi"), QStringLiteral("/v/two.avi")});
    }
    form->ComboBox3->setCurrentIndex(0);
    form->show();
    QSignalSpy closed(form.get(), &TForm1::closed);
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] { QTimer::singleShot(0, form.get(), [&] { form->QuitNow(); }); },
        Qt::SingleShotConnection);
    if (unattended) {
      QVERIFY(ActivateToEnd(*form));
    } else {
      QVERIFY(RunToEnd(*form));
    }
    QCOMPARE(Calls(), QStringList{QStringLiteral("/v/slow.avi")});
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(form->ExitCode(), unattended ? 1 : 0);
    QTRY_COMPARE(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(form->JvCreateProcess1->LastOutcome(), ProcessRunner::Outcome::Killed);
    QVERIFY(!GridColumn(*form, 1)[0].contains(QStringLiteral("失敗")));

    // Nothing starts any more.
    QVERIFY(RunToEnd(*form));
    QCOMPARE(Calls().size(), 1);
  }

  // The run command, the version command and the close box, pressed in every order while
  // converting: the version window comes and goes, every file is converted once, the run
  // ends as usual and the window closes after it.
  void commandsInEveryOrderDuringARun_data() {
    QTest::addColumn<QString>("order");  // R run, V version, C close
    for (const char* order : {"RVC", "RCV", "VRC", "VCR", "CRV", "CVR"})
      QTest::newRow(order) << QString::fromLatin1(order);
  }

  void commandsInEveryOrderDuringARun() {
    QFETCH(QString, order);
    auto form = MakeForm();
    TForm6 form6(form.get());
    form->AttachVersionWindow(&form6);
    form->show();
    // The first converter runs until the version window has come and gone, so that the run
    // cannot end, and close the window, before the version query has answered.
    form->AddFiles(
        {QStringLiteral("/v/slow.avi"), QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi")});
    QSignalSpy closed(form.get(), &TForm1::closed);
    int versionShown = 0;
    QTimer closeVersionWindow;
    closeVersionWindow.setInterval(5);
    connect(&closeVersionWindow, &QTimer::timeout, this, [&] {
      if (QApplication::activeModalWidget() != &form6) return;
      ++versionShown;
      form6.close();
      if (form->JvCreateProcess1->Tag() == 0 &&
          form->JvCreateProcess1->State() == ProcessRunner::ProcessState::psWaiting)
        form->JvCreateProcess1->Terminate();
    });
    closeVersionWindow.start();

    std::function<void(int)> press = [&](int i) {
      if (i == order.size()) return;
      QTimer::singleShot(0, form.get(), [&, i] { press(i + 1); });
      switch (order[i].toLatin1()) {
        case 'R':
          form->Invoke(&TForm1::G1Click);
          break;
        case 'V':
          form->Invoke(&TForm1::ffmpeg1Click);
          break;
        default:
          form->close();
      }
    };
    connect(
        form->JvCreateProcess1, &ProcessRunner::Read, this,
        [&] { QTimer::singleShot(0, form.get(), [&] { press(0); }); }, Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form));
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(Calls(), (QStringList{QStringLiteral("/v/slow.avi"), QStringLiteral("/v/b.avi"),
                                   QStringLiteral("/v/c.avi")}));
    QCOMPARE(versionShown, 1);
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(LastMessage().startsWith(
                 QStringLiteral("処理が終了しました\n変換できなかったファイル: 1 個")),
             qPrintable(LastMessage()));
    QVERIFY(!form->RunUnderWay());
  }

  void startFailureIsShownAndTheUnattendedWindowStaysOpen() {
    QVERIFY(folder_->InstallUnstartableConverter());
    auto form = MakeForm({"/v/a.avi"});
    form->AddCommandLineFiles();
    form->show();
    QSignalSpy closed(form.get(), &TForm1::closed);
    QVERIFY(ActivateToEnd(*form));
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constLast().icon, MessageIcon::Error);
    QVERIFY(!LastMessage().isEmpty());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(form->ExitCode(), 1);
    QCOMPARE(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady);
  }
};

QTEST_MAIN(TForm1RunTest)
#include "tform1_run_test.moc"

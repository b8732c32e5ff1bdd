#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/tform1.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "runner/process_runner.h"
#include "app/tform6.h"

using namespace morvex;

namespace {

// Whether `expected` stand in `lines` in this order, other lines between them allowed.
bool InOrder(const QStringList& lines, const QStringList& expected) {
  qsizetype next = 0;
  for (const QString& line : lines)
    if (next < expected.size() && line == expected[next]) ++next;
  return next == expected.size();
}

}  // namespace

class TForm6Test : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> root_;
  QString folder_;
  RecordingDialogs dialogs_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm6> form6_;
  QStringList delivered_;

  QString Path(const QString& name) const { return QDir(folder_).filePath(name); }

  // The stand-in converter tells how many times it ran and what arguments it got, in the
  // CR LF lines of a Windows build; `mode` "silent" or "hang" makes it say nothing.
  void InstallConverter(const QString& mode = {}) {
    QVERIFY(morvex::InstallConverter(folder_, mode));
  }

  void InstallUnstartableConverter() { QVERIFY(morvex::InstallUnstartableConverter(folder_)); }

  // The main window and the version window as the program starts them, in `folderName`.
  void Start(const QString& folderName = QStringLiteral("app")) {
    folder_ = root_->filePath(folderName);
    QVERIFY(QDir().mkpath(folder_));
    form1_ = MakeTestWindow(TestEnvironment(folder_, dialogs_));
    form6_ = std::make_unique<TForm6>(form1_.get());
    form1_->AttachVersionWindow(form6_.get());
    ProcessRunner* runner = form1_->JvCreateProcess2;
    connect(runner, &ProcessRunner::Read, this,
            [this, runner](const OutputDelivery& d) { delivered_ << runner->Decode(d.text); });
  }

  // The version command through the main window's handler guard. `whileShown` runs once
  // the window is up as the modal window; the window is closed after it. Returns whether
  // the window came up.
  bool RunCommand(const std::function<void()>& whileShown = {}) {
    delivered_.clear();
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
      if (QApplication::activeModalWidget() != form6_.get()) return;
      watch.stop();
      shown = true;
      if (whileShown) whileShown();
      form6_->close();
    });
    watch.start();
    form1_->Invoke(&TForm1::ffmpeg1Click);
    // Nothing waits for the answer: the window comes up once it is in, and goes.
    if (!QTest::qWaitFor([this] { return !form1_->VersionQueryUnderWay(); }, 10000)) return false;
    return shown;
  }

  QString Memo() const { return form6_->Memo1->toPlainText(); }
  QStringList MemoLines() const { return Memo().split(u'\n'); }

  void VerifyCentred() {
    const QPoint screenCentre = form6_->screen()->geometry().center();
    const QPoint centre = form6_->frameGeometry().center();
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
  }

private slots:
  void init() {
    root_ = std::make_unique<QTemporaryDir>();
    dialogs_ = RecordingDialogs();
  }

  void cleanup() {
    form6_.reset();
    form1_.reset();
  }

  void windowLooksAsDesigned() {
    Start();
    QCOMPARE(form6_->windowTitle(), QStringLiteral("ffmpegバージョン情報"));
    QCOMPARE(form6_->size(), QSize(574, 450));
    QCOMPARE(form6_->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form6_->font().pixelSize(), 11);
    QVERIFY(form6_->Memo1->isReadOnly());
    form6_->layout()->activate();
    QCOMPARE(form6_->Memo1->geometry(), form6_->rect());
    QCOMPARE(form6_->Memo1->font().pixelSize(), 15);
    QCOMPARE(form6_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form6_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const Qt::WindowFlags flags = form6_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  }

  // Each delivered text is a memo line, and the window opens with all of them in, in the
  // middle of the screen whatever the main window's place.
  void showsEveryDeliveredTextOnceTheConverterHasEnded() {
    Start();
    InstallConverter();
    form1_->move(0, 0);
    QStringList atShowing;
    QVERIFY(RunCommand([&] {
      QCOMPARE(form1_->JvCreateProcess2->State(), ProcessRunner::ProcessState::psReady);
      atShowing = MemoLines();
      VerifyCentred();
      form6_->move(3, 4);
    }));
    QCOMPARE(Memo(), delivered_.join(u'\n'));
    QCOMPARE(atShowing, MemoLines());
    QVERIFY(InOrder(MemoLines(), {QStringLiteral("ffmpeg version fake-1 Copyright (c) the makers"),
                                  QStringLiteral("arguments:1:-version"),
                                  QStringLiteral("libavutil      58.  2.100")}));
    QVERIFY(dialogs_.messages.isEmpty());

    // The second use starts from an empty memo, centred again.
    QVERIFY(RunCommand([this] { VerifyCentred(); }));
    QCOMPARE(Memo(), delivered_.join(u'\n'));
    QVERIFY(
        InOrder(MemoLines(), {QStringLiteral("ffmpeg version fake-2 Copyright (c) the makers")}));
    QVERIFY(!Memo().contains(QStringLiteral("fake-1")));
  }

  // The converter path is quoted, so the program's folder may hold blanks and the
  // characters a POSIX command line treats specially.
  void converterInAnAwkwardFolderStarts_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("blanks") << QStringLiteral("my tools/conv");
#ifdef _WIN32
    // What a command interpreter would act on; Windows names cannot hold quotes.
    QTest::newRow("percent, caret, ampersand") << QStringLiteral("a %PATH% ^x & 'c' $HOME");
#else
    QTest::newRow("quotes and dollar") << QStringLiteral("a \"b\" 'c' $HOME `x` \\d");
#endif
    QTest::newRow("Japanese") << QStringLiteral("変換 ツール");
  }

  void converterInAnAwkwardFolderStarts() {
    QFETCH(QString, folder);
    Start(folder);
    InstallConverter();
    QVERIFY(RunCommand());
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(MemoLines().contains(QStringLiteral("arguments:1:-version")));
  }

  void converterThatPrintsNothingGivesAnEmptyMemo() {
    Start();
    InstallConverter(QStringLiteral("silent"));
    QVERIFY(RunCommand());
    QCOMPARE(Memo(), QString());
  }

  void missingConverterIsOnlyReported() {
    Start();
    InstallConverter();
    QVERIFY(RunCommand());
    const QString before = Memo();
    QVERIFY(QFile::remove(Path(kConverterName)));

    QVERIFY(!RunCommand());
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages[0].text, kMissingConverter);
    QCOMPARE(dialogs_.messages[0].title, QStringLiteral("エラー"));
    QCOMPARE(dialogs_.messages[0].icon, MessageIcon::Error);
    QCOMPARE(Memo(), before);
  }

  // A converter that cannot be started: the start failure reaches the error box, the memo
  // stays empty and the window stays hidden.
  void startFailureIsShownByTheErrorBox() {
    Start();
    InstallUnstartableConverter();
    form6_->Memo1->setPlainText(QStringLiteral("old"));
    QVERIFY(!RunCommand());
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages[0].icon, MessageIcon::Error);
    QVERIFY(!dialogs_.messages[0].text.isEmpty());
    QCOMPARE(Memo(), QString());
    QCOMPARE(form1_->JvCreateProcess2->State(), ProcessRunner::ProcessState::psReady);
  }

  // The menu stays reachable while the answer is awaited; asking again changes nothing.
  void oneQueryAtATime() {
    Start();
    InstallConverter();
    int again = 0;
    connect(
        form1_->JvCreateProcess2, &ProcessRunner::Read, this,
        [&] {
          ++again;
          form1_->Invoke(&TForm1::ffmpeg1Click);
        },
        Qt::SingleShotConnection);
    QVERIFY(RunCommand());
    QCOMPARE(again, 1);
    QVERIFY(dialogs_.messages.isEmpty());
    QFile runs(Path(QStringLiteral("runs")));
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll().trimmed(), QByteArray("1"));
  }

  // Closing the main window or being told to quit while the converter has not answered
  // ends the query at once; the version window never comes up.
  void aWaitingQueryEndsWithTheProgram_data() {
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("close box") << false;
    QTest::newRow("quit request") << true;
  }

  void aWaitingQueryEndsWithTheProgram() {
    QFETCH(bool, bySignal);
    Start();
    InstallConverter(QStringLiteral("hang"));
    form1_->show();
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    QTimer::singleShot(200, form1_.get(), [&] {
      if (bySignal) {
        form1_->QuitNow();
      } else {
        form1_->close();
      }
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!RunCommand());
    QVERIFY2(clock.elapsed() < 5000, "the query was not ended");
    QCOMPARE(closed.count(), 1);
    QTRY_COMPARE(form1_->JvCreateProcess2->State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(form1_->JvCreateProcess2->LastOutcome(), ProcessRunner::Outcome::Killed);

    // A closed program starts no new query.
    QVERIFY(!RunCommand());
    QVERIFY(dialogs_.messages.isEmpty());
  }
};

QTEST_MAIN(TForm6Test)
#include "tform6_test.moc"

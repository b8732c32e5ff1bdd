/*
 * Checks pausing, resuming, aborting and "stop after the current file" through the main window's
 * commands while a batch of queued files converts. Each test builds a window over a fresh program
 * folder, adds files, starts the run with G1Click, and acts from inside the runner's Read or ready
 * signals so the action lands at a known point. The converter appends one line per call to
 * calls.log, so the tests count started conversions there. Dialog messages are captured in
 * dialogs_, which gives the last message the window showed.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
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

namespace morvex {

// Pausing a batch and stopping it after the file under way, through the window's commands,
// with the stand-in converter.
class PauseTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;

  // The window gets the folder's environment, with every dialog routed into dialogs_. Its folder
  // field is set to the folder's path in native separators.
  std::unique_ptr<TForm1> MakeForm() {
    auto form = MakeTestWindow(folder_->Environment(dialogs_));
    form->JvDirectoryEdit1->setText(QDir::toNativeSeparators(folder_->Path()));
    return form;
  }

  QStringList Calls() const {
    // Named as the system names files; the tests list them with '/'.
    return QDir::fromNativeSeparators(QString::fromUtf8(folder_->Read(QStringLiteral("calls.log"))))
        .split(u'\n', Qt::SkipEmptyParts);
  }

  // Looks up a window action by object name; findChild gives null when no such child exists.
  static QAction* Command(TForm1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
  }

  static QToolButton* PauseButton(TForm1& form) {
    return form.findChild<QToolButton*>(QStringLiteral("ToolButton9"));
  }

  // An empty string when no message has been shown yet.
  QString LastMessage() const {
    return dialogs_.messages.isEmpty() ? QString() : dialogs_.messages.constLast().text;
  }

private slots:
  // QtTest calls this before each test function, so every test starts from a new folder and an
  // empty message record.
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    QVERIFY(folder_->InstallConverter());
    QVERIFY(folder_->Write(QStringLiteral("setting.ini"), kOnePresetEach));
  }

  void aPausedFileHoldsUntilTheAbortEndsIt() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/one.avi"), QStringLiteral("/v/slow.avi"),
                    QStringLiteral("/v/three.avi")});
    QCOMPARE(Command(*form, "P1")->text(), QStringLiteral("一時停止(&P)"));
    QCOMPARE(PauseButton(*form)->toolTip(), QStringLiteral("変換を一時停止する"));
    // The pause is asked for only once, while the runner's Tag is 1.
    bool asked = false;
    connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
      if (form->JvCreateProcess1->Tag() != 1 || asked) return;
      asked = true;
      // The click is posted rather than made inside the Read emission, so the pause takes effect
      // after the handler returns. Using the form as context drops the click if the form is gone.
      QTimer::singleShot(0, form.get(), [&] { PauseButton(*form)->click(); });
    });
    form->G1Click();
    QVERIFY(QTest::qWaitFor([&] { return form->JvCreateProcess1->Paused(); }));
    QCOMPARE(Command(*form, "P1")->text(), QStringLiteral("再開(&P)"));
    QCOMPARE(PauseButton(*form)->toolTip(), QStringLiteral("変換を再開する"));
    QVERIFY(PauseButton(*form)->isChecked());
    QCOMPARE(form->Label1->text(), QStringLiteral("一時停止中: slow.avi"));
    // The wait gives a third file time to start if the pause failed to hold it; the call count
    // must stay at two.
    QTest::qWait(200);
    QVERIFY(form->RunUnderWay());
    QCOMPARE(Calls().size(), 2);

    form->S1Click();
    QVERIFY(QTest::qWaitFor([&] { return !form->RunUnderWay(); }));
    QCOMPARE(LastMessage(), QStringLiteral("処理を中断しました"));
    QCOMPARE(Command(*form, "P1")->text(), QStringLiteral("一時停止(&P)"));
    QVERIFY(!PauseButton(*form)->isChecked());
    // With no run, the button does not stay down.
    PauseButton(*form)->click();
    QVERIFY(!PauseButton(*form)->isChecked());
    // After the abort the runner must be back to ready and no longer paused.
    QTRY_COMPARE(form->JvCreateProcess1->State(), ProcessRunner::ProcessState::psReady);
    QVERIFY(!form->JvCreateProcess1->Paused());
    QCOMPARE(Calls().size(), 2);
  }

  // Paused between two files, the run starts the next one only once it is resumed.
  void aPauseBetweenFilesStartsNothingUntilResumed() {
    auto form = MakeForm();
    form->AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")});
    bool paused = false;
    // ready fires when a file's conversion ends, so pausing here leaves the run between a.avi and
    // b.avi.
    connect(form->JvCreateProcess1, &ProcessRunner::ready, this, [&] {
      if (paused) return;
      paused = true;
      form->P1Click();
    });
    form->G1Click();
    QVERIFY(QTest::qWaitFor([&] { return paused; }));
    QTest::qWait(300);
    QCOMPARE(Calls(), QStringList{QStringLiteral("/v/a.avi")});
    QVERIFY(form->RunUnderWay());
    QVERIFY(dialogs_.messages.isEmpty());

    // A second P1Click resumes the run, which then converts b.avi and finishes.
    form->P1Click();
    QVERIFY(QTest::qWaitFor([&] { return !form->RunUnderWay(); }));
    QCOMPARE(Calls(), (QStringList{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")}));
    QCOMPARE(LastMessage(), QStringLiteral("処理が終了しました"));
  }

  void stopAfterTheFileUnderWayAndItsWithdrawal() {
    const struct {
      int asked;
      int converted;
      const char* message;
    } cases[] = {{1, 1, "処理を中断しました"}, {2, 3, "処理が終了しました"}};
    for (const auto& c : cases) {
      // QtTest calls init only once per test function, so each case resets the folder and the
      // message record here.
      init();
      auto form = MakeForm();
      form->AddFiles(
          {QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi")});
      bool asked = false;
      connect(form->JvCreateProcess1, &ProcessRunner::Read, this, [&] {
        if (asked) return;
        asked = true;
        for (int i = 0; i < c.asked; ++i) Command(*form, "T1")->trigger();
        QCOMPARE(Command(*form, "T1")->isChecked(), c.asked % 2 == 1);
      });
      QVERIFY(RunToEnd(*form));
      QCOMPARE(Calls().size(), c.converted);
      QCOMPARE(LastMessage(), QString::fromUtf8(c.message));
      QVERIFY(!Command(*form, "T1")->isChecked());
      // The files not converted stay listed, waiting.
      const QStringList times = GridColumn(*form, 1);
      // For example, in the first case rows 1 and 2 must have an empty column 1.
      for (int row = c.converted; row < 3; ++row) QCOMPARE(times[row], QString());
    }
  }
};

}  // namespace morvex

QTEST_MAIN(morvex::PauseTest)
#include "pause_test.moc"

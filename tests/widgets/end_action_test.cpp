/*
 * Tests the end action chosen in ComboBox3 after a batch run: index 0 reports the end in a
 * message, 1 closes the main window, and 2 to 4 show a TForm4 countdown that, once it runs out or
 * is confirmed, asks PowerRequests to power off, suspend or hibernate. RecordingPower stands in
 * for the system and records each call along with the settings file as it was on disk at that
 * moment. SteppedClock drives the countdown in kTick steps, and a QSignalSpy on TForm4::ended lets
 * each test wait for the countdown to finish. MakeForms wires these together; the tests then check
 * what was requested, saved, shown or written to standard error, and that nothing arrives late.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "platform/power_requests.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "run_to_end.h"
#include "runner/process_runner.h"
#include "runner/tform4.h"
#include "settings/ini_file_storage.h"
#include "stepped_clock.h"

using namespace morvex;

namespace {

// Notes every request, with the settings file as it stood at that moment, and answers
// with `refusal`.
class RecordingPower : public PowerRequests {
public:
  // One record per Request call, so tests can compare what was asked and whether the settings had
  // been saved by then.
  struct Asked {
    PowerAction action;
    bool force;
    std::optional<QByteArray> settingsFile;  // empty when there was no file
  };

  // Read at every Request; init points it at morvex.ini in the test's program folder, after
  // resetting power_.
  QString settingsPath;
  // Handed to each answer callback; only the refusal tests set it, and the others keep the value
  // the object was built with.
  std::string refusal;
  // Names of the calls in the order they came, compared as a whole list, so a missing
  // EnablePrivilege or an extra Request shows.
  QStringList calls;
  QList<Asked> requests;

  bool EnablePrivilege() override {
    calls << QStringLiteral("EnablePrivilege");
    return false;  // refused: the request must follow all the same
  }

  // Reads the file and answers before returning, so the snapshot shows exactly what was written
  // before the request went out.
  void Request(PowerAction action, bool force, Answered answered) override {
    calls << QStringLiteral("Request");
    QFile file(settingsPath);
    std::optional<QByteArray> content;
    // A file that cannot be opened leaves content empty, which the tests read as "not saved".
    if (file.open(QIODevice::ReadOnly)) content = file.readAll();
    requests.append({action, force, content});
    answered(refusal);
  }
};

// Standard error goes to a file while this lives.
class CapturedErrors {
public:
  // Flushes stderr first so earlier buffered output stays out of the capture, then keeps a
  // duplicate of the real descriptor in saved_ and points descriptor 2 at the file. If the file
  // cannot be opened, nothing is redirected and Take returns an empty array.
  CapturedErrors() {
    const QString path = folder_.filePath(QStringLiteral("stderr"));
#ifdef _WIN32
    // The path goes to _wfopen as UTF-16 so a non-ASCII temporary path still opens; elsewhere
    // QFile::encodeName gives the local 8-bit form.
    file_ = _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"w+b");
#else
    file_ = std::fopen(QFile::encodeName(path).constData(), "w+b");
#endif
    if (file_ == nullptr) return;
    std::fflush(stderr);
    saved_ = dup(fileno(stderr));
    dup2(fileno(file_), fileno(stderr));
  }

  // Restores before closing so stderr never points at a closed file.
  ~CapturedErrors() {
    Restore();
    if (file_ != nullptr) std::fclose(file_);
  }

  // What was written meanwhile; standard error is itself again.
  QByteArray Take() {
    // Restore flushes stderr first so buffered text reaches the file before it is read, and so
    // QTest's own failure output after Take goes to the real stream.
    Restore();
    QByteArray written;
    if (file_ == nullptr) return written;
    // The redirected descriptor shares its offset with file_, which sits after the last write, so
    // reading must start from the beginning.
    std::rewind(file_);
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file_)) {
      written.append(buffer, static_cast<qsizetype>(got));
    }
    return written;
  }

private:
  void Restore() {
    // A negative saved_ means never redirected or already restored, so a call from the destructor
    // after Take does nothing.
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, fileno(stderr));
    close(saved_);
    saved_ = -1;
  }

  QTemporaryDir folder_;
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

// The countdown's step and the clock's step; at 1 ms the full 120 ticks run out within a test.
constexpr std::chrono::milliseconds kTick{1};

}  // namespace

// Needed so PowerAction can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(morvex::PowerAction)

class EndActionTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;
  RecordingPower power_;
  SteppedClock clock_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm4> form4_;
  std::unique_ptr<QSignalSpy> ended_;
  QStringList headings_;  // the dialog's heading at the first tick of each countdown
  // Counts every ticked signal across the test; 0 proves no countdown ran.
  int ticks_ = 0;
  // init resets this to -1 and act_ to empty, so nothing fires unless AtTick sets an action.
  int act_at_ = -1;
  std::function<void()> act_;

  QString Path(const QString& name) const { return folder_->Path(name); }

  void Write(const QString& name, const QByteArray& content, bool executable = false) {
    QVERIFY(folder_->Write(name, content, executable));
  }

  // The power recorder goes into the environment before the window is built, and the spy is
  // attached before any run, so every end is counted. The tick handler counts ticks, posts the
  // AtTick action, and at tick 0 checks that the dialog is visible and records its heading.
  void MakeForms(std::vector<std::string> arguments = {}) {
    MainWindowEnvironment environment = folder_->Environment(dialogs_, std::move(arguments));
    environment.power = &power_;
    form1_ = MakeTestWindow(environment);
    form1_->JvDirectoryEdit1->setText(folder_->Path());
    form4_ = std::make_unique<TForm4>(nullptr, kTick, clock_);
    clock_.Follow(*form4_, kTick);
    form1_->AttachCountdown(form4_.get());
    ended_ = std::make_unique<QSignalSpy>(form4_.get(), &TForm4::ended);
    connect(form4_.get(), &TForm4::ticked, this, [this](int tick) {
      ++ticks_;
      // Posting with a zero timer runs the action from the event loop after the tick handler has
      // returned, the way user input would arrive, not inside the countdown's own signal.
      if (tick == act_at_ && act_) QTimer::singleShot(0, this, act_);
      // Only the first step of each countdown records a heading, so headings_ holds one entry per
      // countdown shown.
      if (tick != 0) return;
      QVERIFY(form4_->isVisible());
      headings_ << form4_->Label1->text();
    });
  }

  // Calls `act` in a moment of its own, as the user's input would come, after the countdown
  // has shown step `at`.
  void AtTick(int at, std::function<void()> act) {
    // Holds a single action: a second call replaces the first.
    act_at_ = at;
    act_ = std::move(act);
  }

  // Handles events until the countdown has ended `count` times in all.
  bool WaitForEnds(qsizetype count) {
    // Waits up to five seconds for each new end and gives up on a timeout; the exact comparison
    // afterwards also fails if more ends came than expected.
    while (ended_->count() < count) {
      if (!ended_->wait(5000)) return false;
    }
    return ended_->count() == count;
  }

  // No countdown is left to act later, and nothing else comes late.
  void ExpectNothingLeft() {
    QVERIFY(!form4_->Counting());
    // About 30 ticks' worth of event handling, so a late second request or end has time to show
    // before the caller checks.
    QTest::qWait(30);
  }

  // No tick, no call to power_, and no settings file: the run neither counted down nor saved
  // anything.
  void ExpectNothingPerformed() {
    QCOMPARE(ticks_, 0);
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(!QFile::exists(power_.settingsPath));
  }

  void StartShutdownRun() {
    // Index 2 is the shutdown action, PowerAction::PowerOff in the data rows.
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QVERIFY(RunToEnd(*form1_));
  }

private slots:
  // Each test gets a fresh folder, fresh recorders and fresh tick state; settingsPath is set only
  // after power_ is replaced, because the assignment resets it.
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    power_ = RecordingPower();
    power_.settingsPath = Path(QStringLiteral("morvex.ini"));
    clock_.now = std::chrono::hours(5);
    headings_.clear();
    ticks_ = 0;
    act_at_ = -1;
    act_ = {};
    QVERIFY(folder_->InstallConverter());
    Write(QStringLiteral("setting.ini"), kOnePresetEach);
  }

  void cleanup() {
    // The spy goes first because it watches form4_.
    ended_.reset();
    form4_.reset();
    form1_.reset();
  }

  // Only the shutdown rows expect the settings to be saved before the request; standby and
  // hibernate must leave no file at all.
  void countdownThenPowerRequest_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("force");
    QTest::addColumn<PowerAction>("action");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("savesFirst");
    const QString shutdown = QStringLiteral("シャットダウンします");
    const QString standby = QStringLiteral("スタンバイします");
    const QString hibernate = QStringLiteral("休止します");
    QTest::newRow("shutdown") << 2 << false << PowerAction::PowerOff << shutdown << true;
    QTest::newRow("shutdown forced") << 2 << true << PowerAction::PowerOff << shutdown << true;
    QTest::newRow("standby") << 3 << false << PowerAction::Suspend << standby << false;
    QTest::newRow("standby forced") << 3 << true << PowerAction::Suspend << standby << false;
    QTest::newRow("hibernate") << 4 << false << PowerAction::Hibernate << hibernate << false;
    QTest::newRow("hibernate forced") << 4 << true << PowerAction::Hibernate << hibernate << false;
  }

  // Flipping Pause and setting Force after start-up shows that the saved file carries the current
  // options, not the ones read at start.
  void countdownThenPowerRequest() {
    QFETCH(int, index);
    QFETCH(bool, force);
    QFETCH(PowerAction, action);
    QFETCH(QString, heading);
    QFETCH(bool, savesFirst);
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(index);
    OptionFlags options = form1_->Options();
    options.Force = force;
    options.Pause = !options.Pause;  // an option changed since start-up
    form1_->ApplyOptions(options);
    const bool pause = options.Pause;
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QVERIFY(RunToEnd(*form1_));

    // The run is over and the window free while the countdown runs.
    QVERIFY(form4_->Counting());
    QVERIFY(!form1_->RunUnderWay());
    QCOMPARE(form1_->Label7->text(), QStringLiteral("---"));
    QVERIFY(power_.calls.isEmpty());

    // 120 ticks of 1 ms pass before the countdown runs out and requests.
    QVERIFY(WaitForEnds(1));
    QCOMPARE(headings_, QStringList{heading});
    QCOMPARE(ticks_, 120);  // ran out
    QVERIFY(!form4_->isVisible());
    QCOMPARE(power_.calls,
             (QStringList{QStringLiteral("EnablePrivilege"), QStringLiteral("Request")}));
    const RecordingPower::Asked& request = power_.requests.constFirst();
    QCOMPARE(request.action, action);
    QCOMPARE(request.force, force);
    QVERIFY(dialogs_.messages.isEmpty());

    // For shutdown the file already exists when Request reads it; for the others it is still
    // absent.
    QCOMPARE(request.settingsFile.has_value(), savesFirst);
    if (savesFirst) {
      IniFileStorage saved(CodePage::Utf8());
      saved.Parse(request.settingsFile->toStdString());
      // Defaults of -1 and the negation of the expected value make a missing key fail rather than
      // pass by chance.
      QCOMPARE(saved.ReadInteger("morvex\\EndFlag", -1), index);
      QCOMPARE(saved.ReadBoolean("morvex\\Force", !force), force);
      QCOMPARE(saved.ReadBoolean("morvex\\Pause", !pause), pause);
    }
    ExpectNothingLeft();
    // Counted again after the wait, so a second request arriving late would show.
    QCOMPARE(power_.requests.size(), 1);
  }

  // When the system does not take the request, the user is told what and why, in a box and
  // on standard error.
  void aRefusalIsTold_data() {
    // The box text is the heading line, a newline, then the refusal; the stderr line is the
    // application name, ": ", the heading, ": ", the refusal and a newline. The hibernate refusal
    // ends in "\r\n", which both forms drop.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("shutdown")
        << 2 << QStringLiteral("Interactive authentication required.")
        << QStringLiteral("シャットダウンできませんでした\nInteractive authentication required.")
        << QStringLiteral(": シャットダウンできませんでした: Interactive authentication required.");
    QTest::newRow("standby")
        << 3 << QStringLiteral("システムバスに接続できません")
        << QStringLiteral("スタンバイできませんでした\nシステムバスに接続できません")
        << QStringLiteral(": スタンバイできませんでした: システムバスに接続できません");
    QTest::newRow("hibernate") << 4 << QStringLiteral("アクセスが拒否されました。\r\n")
                               << QStringLiteral("休止できませんでした\nアクセスが拒否されました。")
                               << QStringLiteral(
                                      ": 休止できませんでした: アクセスが拒否されました。");
  }

  void aRefusalIsTold() {
    QFETCH(int, index);
    QFETCH(QString, refusal);
    QFETCH(QString, text);
    QFETCH(QString, line);
    MakeForms();
    power_.refusal = refusal.toStdString();
    form1_->ComboBox3->setCurrentIndex(index);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    // Created before the run so all of the run's stderr is captured.
    CapturedErrors errors;
    QVERIFY(RunToEnd(*form1_));
    QVERIFY(WaitForEnds(1));
    QCOMPARE(power_.requests.size(), 1);
    // Polled because the box may come after the countdown's end.
    QTRY_COMPARE(dialogs_.messages.size(), 1);
    const QString written = QString::fromUtf8(errors.Take());
    QCOMPARE(dialogs_.messages.constFirst().text, text);
    QCOMPARE(dialogs_.messages.constFirst().title, QStringLiteral("エラー"));
    QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Error);
    QCOMPARE(written, QCoreApplication::applicationName() + line + QStringLiteral("\n"));
  }

  // Uses the refusal text as init leaves it; the request must produce no box and no stderr output.
  void anAcceptedRequestSaysNothing() {
    MakeForms();
    CapturedErrors errors;
    StartShutdownRun();
    QVERIFY(WaitForEnds(1));
    QCOMPARE(power_.requests.size(), 1);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(errors.Take(), QByteArray());
  }

  // However the countdown is ended before its time, without "即実行" no request follows,
  // then or later.
  void endedWithoutConfirmingRequestsNothing_data() {
    // The "slept" row jumps the clock ten minutes, far beyond 120 ticks of 1 ms, so the countdown
    // sees its time already past and must still end as cancelled, not act.
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << QStringLiteral("cancel");
    QTest::newRow("Esc") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("the computer slept through its end") << QStringLiteral("slept");
  }

  void endedWithoutConfirmingRequestsNothing() {
    QFETCH(QString, how);
    MakeForms();
    AtTick(2, [this, how] {
      if (how == QStringLiteral("cancel")) form4_->Button1->click();
      if (how == QStringLiteral("escape")) QTest::keyClick(form4_->Button2, Qt::Key_Escape);
      if (how == QStringLiteral("close")) form4_->close();
      if (how == QStringLiteral("slept")) clock_.now += std::chrono::minutes(10);
    });
    StartShutdownRun();
    QVERIFY(WaitForEnds(1));
    // The first argument of ended is the modal result, which must be mrCancel in every row.
    QCOMPARE(ended_->constFirst().at(0).toInt(), int{TForm4::mrCancel});
    QVERIFY(!form4_->isVisible());
    ExpectNothingLeft();
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(!QFile::exists(power_.settingsPath));
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void runNowActsAtOnceAndOnce() {
    MakeForms();
    // Return on Button2 confirms the countdown at once.
    AtTick(2, [this] { QTest::keyClick(form4_->Button2, Qt::Key_Return); });
    StartShutdownRun();
    QVERIFY(WaitForEnds(1));
    QVERIFY(ticks_ >= 3 && ticks_ <= 4);  // ended within a tick of the answer
    QCOMPARE(power_.requests.size(), 1);
    QCOMPARE(power_.requests.constFirst().action, PowerAction::PowerOff);
    QVERIFY(power_.requests.constFirst().settingsFile.has_value());
    ExpectNothingLeft();
    QCOMPARE(power_.requests.size(), 1);
  }

  // The user who starts another batch is at the computer: the countdown shown ends, and no
  // request follows, not after that batch either, though it ends with "何もしない".
  void aNewRunCancelsTheCountdown() {
    MakeForms();
    StartShutdownRun();
    QVERIFY(form4_->Counting());
    // Index 0 makes the second run end with the plain end message.
    form1_->ComboBox3->setCurrentIndex(0);
    QVERIFY(RunToEnd(*form1_));
    // The second run's start cancelled the first countdown, and its own end started none.
    QCOMPARE(ended_->size(), 1);
    QCOMPARE(ended_->constFirst().at(0).toInt(), int{TForm4::mrCancel});
    QVERIFY(!form4_->isVisible());
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理が終了しました"));
    ExpectNothingLeft();
    QVERIFY(power_.calls.isEmpty());
    QCOMPARE(ended_->size(), 1);
  }

  // A modal window opened during the countdown holds neither it nor the request: the
  // request goes out on time, while the window is still open, and only once.
  void aModalWindowHoldsNothing() {
    MakeForms();
    bool open = false;
    bool closed = false;
    int requestsWhileOpen = -1;
    // exec runs a nested event loop inside the action, so the countdown keeps ticking and must end
    // while the box is open; the ended handler counts requests at that moment and closes the box
    // 20 ms later.
    AtTick(5, [&] {
      QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), QStringLiteral("..."));
      // The box is the context object, so the connection goes away when the box is destroyed at
      // the end of the lambda.
      connect(form4_.get(), &TForm4::ended, &box, [&] {
        requestsWhileOpen = static_cast<int>(power_.requests.size());
        QTimer::singleShot(20, &box, &QMessageBox::accept);
      });
      open = true;
      box.exec();
      closed = true;
    });
    StartShutdownRun();
    // Waits until exec has returned, which happens only after ended has fired and the box was
    // accepted.
    QTRY_VERIFY(closed);
    QVERIFY(open);
    QCOMPARE(requestsWhileOpen, 1);
    QCOMPARE(ticks_, 120);
    ExpectNothingLeft();
    QCOMPARE(power_.requests.size(), 1);
  }

  // Told to quit during the countdown, or closed, the program requests nothing, says
  // nothing and closes.
  void quittingDuringTheCountdownRequestsNothing_data() {
    QTest::addColumn<bool>("fromOutside");
    QTest::newRow("quit") << true;
    QTest::newRow("main window closed") << false;
  }

  // QuitNow stands for a quit from outside and close for the user closing the main window; either
  // way the countdown ends as cancelled and the window closes once.
  void quittingDuringTheCountdownRequestsNothing() {
    QFETCH(bool, fromOutside);
    MakeForms();
    form1_->show();
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    AtTick(2, [this, fromOutside] {
      if (fromOutside) {
        form1_->QuitNow();
      } else {
        form1_->close();
      }
    });
    StartShutdownRun();
    QVERIFY(WaitForEnds(1));
    QCOMPARE(form4_->ModalResult(), int(TForm4::mrCancel));
    QVERIFY(!form4_->isVisible());
    QCOMPARE(closed.count(), 1);
    ExpectNothingLeft();
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void nothingReportsTheEnd() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(0);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QVERIFY(RunToEnd(*form1_));
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理が終了しました"));
    QCOMPARE(dialogs_.messages.constFirst().title, QStringLiteral("情報"));
    QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Information);
    ExpectNothingPerformed();
  }

  // Two files check that the window closes once, after the whole run and not after the first file.
  void quitClosesTheWindowWhenTheRunIsOver() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(1);
    form1_->show();
    form1_->AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")});
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    QVERIFY(RunToEnd(*form1_));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form1_->isVisible());
    QVERIFY(dialogs_.messages.isEmpty());
    ExpectNothingPerformed();
  }

  // bad.avi fails and b.avi converts, yet the suspend is still requested once and no box appears.
  void failedFilesDoNotHoldBackTheOtherActions() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(3);
    form1_->AddFiles({QStringLiteral("/v/bad.avi"), QStringLiteral("/v/b.avi")});
    QVERIFY(RunToEnd(*form1_));
    QVERIFY(WaitForEnds(1));
    QCOMPARE(power_.requests.size(), 1);
    QCOMPARE(power_.requests.constFirst().action, PowerAction::Suspend);
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void noSelectionDoesNothing() {
    MakeForms();
    form1_->show();
    // Index -1 is no selection: no message, the window stays open, and nothing is performed.
    form1_->ComboBox3->setCurrentIndex(-1);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    QVERIFY(RunToEnd(*form1_));
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(closed.count(), 0);
    ExpectNothingPerformed();
  }

  void unattendedRunPerformsNoAction() {
    // A file on the command line makes this an unattended run, which closes the window itself.
    MakeForms({"/v/a.avi"});
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddCommandLineFiles();
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    QVERIFY(ActivateToEnd(*form1_));
    QCOMPARE(closed.count(), 1);  // closed by the unattended run, not by an end action
    QVERIFY(dialogs_.messages.isEmpty());
    ExpectNothingPerformed();
  }

  void abortedRunPerformsNoAction() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddFiles({QStringLiteral("/v/slow.avi")});
    // At the first output read from the converter, a posted S1Click stops the run; the single-shot
    // connection keeps it to one stop.
    connect(
        form1_->JvCreateProcess1, &ProcessRunner::Read, this,
        [this] { QTimer::singleShot(0, form1_.get(), [this] { form1_->S1Click(); }); },
        Qt::SingleShotConnection);
    QVERIFY(RunToEnd(*form1_));
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理を中断しました"));
    ExpectNothingPerformed();
  }
};

QTEST_MAIN(EndActionTest)
#include "end_action_test.moc"

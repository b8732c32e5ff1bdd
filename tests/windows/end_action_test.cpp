/*
 * Drives the main window's end-of-run actions through a test window whose power requests go to a
 * recording double. Each test builds a fresh program folder in init and forms in MakeForms,
 * chooses an action by its index in ComboBox3, adds files, and starts the run with G1Click; the
 * checks that follow expect the run and any countdown to be over when it returns. The countdown
 * form ticks every millisecond, and its ticked signal counts ticks, records the heading at tick 0,
 * and lets a test click a button or quit at tick 2. RecordingPower keeps the order of calls and
 * the settings file as it stood when Request came.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include "app/directory_edit.h"
#include "app/tform1.h"
#include "platform/power_requests.h"
#include "program_folder.h"
#include "recording_dialogs.h"
#include "runner/process_runner.h"
#include "runner/tform4.h"
#include "settings/ini_file_storage.h"

using namespace morvex;

namespace {

// Notes every request, with the settings file as it stood at that moment.
class RecordingPower : public PowerRequests {
public:
  struct Asked {
    PowerAction action;
    bool force;
    std::optional<QByteArray> settingsFile;  // empty when there was no file
  };

  // Set by init to morvex.ini in the program folder. Request reads this file to learn whether the
  // settings were saved before the request.
  QString settingsPath;
  QStringList calls;
  QList<Asked> requests;

  bool EnablePrivilege() override {
    calls << QStringLiteral("EnablePrivilege");
    return false;  // refused: the request must follow all the same
  }

  void Request(PowerAction action, bool force) override {
    calls << QStringLiteral("Request");
    QFile file(settingsPath);
    std::optional<QByteArray> content;
    // A file that cannot be opened is stored as no value, which the tests read as nothing saved
    // before the request.
    if (file.open(QIODevice::ReadOnly)) content = file.readAll();
    requests.append({action, force, content});
  }
};

}  // namespace

Q_DECLARE_METATYPE(morvex::PowerAction)

class EndActionTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  RecordingDialogs dialogs_;
  RecordingPower power_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm4> form4_;
  QStringList headings_;  // the dialog's heading at the first tick of each countdown
  // Counts every tick across all countdowns of a test. A countdown that runs out accounts for 120
  // of them.
  int ticks_ = 0;

  QString Path(const QString& name) const { return folder_->Path(name); }

  void Write(const QString& name, const QByteArray& content, bool executable = false) {
    QVERIFY(folder_->Write(name, content, executable));
  }

  // The program folder is typed into the directory edit. A countdown with a 1 ms tick is attached,
  // so a full 120-tick countdown takes only a fraction of a second. The tick-0 handler checks that
  // the countdown is on screen and records its heading once per countdown.
  void MakeForms(std::vector<std::string> arguments = {}) {
    MainWindowEnvironment environment = folder_->Environment(dialogs_, std::move(arguments));
    environment.power = &power_;
    form1_ = MakeTestWindow(environment);
    form1_->JvDirectoryEdit1->setText(folder_->Path());
    form4_ = std::make_unique<TForm4>(nullptr, std::chrono::milliseconds(1));
    form1_->AttachCountdown(form4_.get());
    connect(form4_.get(), &TForm4::ticked, this, [this](int tick) {
      ++ticks_;
      if (tick != 0) return;
      QVERIFY(form4_->isVisible());
      headings_ << form4_->Label1->text();
    });
  }

  // Answers the countdown with `button` after its third tick.
  void AnswerWith(QPushButton* button) {
    connect(form4_.get(), &TForm4::ticked, this, [button](int tick) {
      // The click is posted rather than made inside the handler, so the current tick finishes
      // first. The tests then expect the countdown to end within a tick of the click.
      if (tick == 2) QTimer::singleShot(0, button, [button] { button->click(); });
    });
  }

  // Used where the chosen action or the run itself must lead to no countdown, no power call and no
  // saved morvex.ini.
  void ExpectNothingPerformed() {
    QCOMPARE(ticks_, 0);
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(!QFile::exists(power_.settingsPath));
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    dialogs_ = RecordingDialogs();
    // Reassigning the double clears the calls and requests of the last test. Because of that,
    // settingsPath has to be set again afterwards.
    power_ = RecordingPower();
    power_.settingsPath = Path(QStringLiteral("morvex.ini"));
    headings_.clear();
    ticks_ = 0;
    QVERIFY(folder_->InstallConverter());
    Write(QStringLiteral("setting.ini"), kOnePresetEach);
  }

  void cleanup() {
    // The countdown is destroyed before the main window it was attached to.
    form4_.reset();
    form1_.reset();
  }

  void countdownThenPowerRequest_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("force");
    QTest::addColumn<PowerAction>("action");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("savesFirst");
    const QString shutdown = QStringLiteral("シャットダウンします");
    const QString standby = QStringLiteral("スタンバイします");
    const QString hibernate = QStringLiteral("休止します");
    // Index 2 of ComboBox3 is shut down, 3 is standby and 4 is hibernate. Only shut down saves the
    // settings before requesting, so savesFirst is true for those rows alone.
    QTest::newRow("shutdown") << 2 << false << PowerAction::PowerOff << shutdown << true;
    QTest::newRow("shutdown forced") << 2 << true << PowerAction::PowerOff << shutdown << true;
    QTest::newRow("standby") << 3 << false << PowerAction::Suspend << standby << false;
    QTest::newRow("standby forced") << 3 << true << PowerAction::Suspend << standby << false;
    QTest::newRow("hibernate") << 4 << false << PowerAction::Hibernate << hibernate << false;
    QTest::newRow("hibernate forced") << 4 << true << PowerAction::Hibernate << hibernate << false;
  }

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
    // Toggling Pause makes the saved value differ from the one read at start-up. The check below
    // can therefore tell that the current options were saved.
    options.Pause = !options.Pause;  // an option changed since start-up
    form1_->ApplyOptions(options);
    const bool pause = options.Pause;
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    form1_->G1Click();

    QCOMPARE(headings_, QStringList{heading});
    QCOMPARE(ticks_, 120);  // ran out
    QVERIFY(!form4_->isVisible());
    // The privilege refused by EnablePrivilege still leads to Request, and in that order.
    QCOMPARE(power_.calls,
             (QStringList{QStringLiteral("EnablePrivilege"), QStringLiteral("Request")}));
    const RecordingPower::Asked& request = power_.requests.constFirst();
    QCOMPARE(request.action, action);
    QCOMPARE(request.force, force);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(form1_->Label7->text(), QStringLiteral("---"));  // the run ended as usual

    // Standby and hibernate leave morvex.ini absent at request time, while shut down writes
    // EndFlag, Force and Pause first. Each read's default is the opposite of the expected value,
    // so a missing key fails the compare.
    QCOMPARE(request.settingsFile.has_value(), savesFirst);
    if (savesFirst) {
      IniFileStorage saved(CodePage::Utf8());
      saved.Parse(request.settingsFile->toStdString());
      QCOMPARE(saved.ReadInteger("morvex\\EndFlag", -1), index);
      QCOMPARE(saved.ReadBoolean("morvex\\Force", !force), force);
      QCOMPARE(saved.ReadBoolean("morvex\\Pause", !pause), pause);
    }
  }

  // Told to quit during the countdown, the program requests nothing, says nothing and
  // closes.
  void quitDuringTheCountdownRequestsNothing() {
    MakeForms();
    form1_->show();
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    connect(form4_.get(), &TForm4::ticked, this, [this](int tick) {
      // QuitNow is posted at tick 2, so the countdown sees it on its next tick. That gives three
      // or four ticks in all, a result of mrCancel, and a single close.
      if (tick == 2) QTimer::singleShot(0, form1_.get(), [this] { form1_->QuitNow(); });
    });
    form1_->G1Click();
    QVERIFY(ticks_ >= 3 && ticks_ <= 4);
    QCOMPARE(form4_->ModalResult(), int(TForm4::mrCancel));
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(closed.count(), 1);
  }

  void runNowActsAtOnceAndCancelDoesNothing() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    // Button1 cancels the countdown: it closes with no power call, no settings file and no
    // message.
    AnswerWith(form4_->Button1);
    form1_->G1Click();
    QVERIFY(ticks_ >= 3 && ticks_ <= 4);  // ended within a tick of the answer
    QVERIFY(!form4_->isVisible());
    QVERIFY(power_.calls.isEmpty());
    QVERIFY(!QFile::exists(power_.settingsPath));
    QVERIFY(dialogs_.messages.isEmpty());

    // The answer is asked afresh: this time the user does not wait.
    disconnect(form4_.get(), &TForm4::ticked, this, nullptr);
    // Button2 acts at once: a power-off request, with the settings saved before it as in the
    // countdown runs.
    AnswerWith(form4_->Button2);
    form1_->G1Click();
    QCOMPARE(power_.requests.size(), 1);
    QCOMPARE(power_.requests.constFirst().action, PowerAction::PowerOff);
    QVERIFY(power_.requests.constFirst().settingsFile.has_value());
  }

  void nothingReportsTheEnd() {
    MakeForms();
    // Index 0 ends the run with an information message and nothing else.
    form1_->ComboBox3->setCurrentIndex(0);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    form1_->G1Click();
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理が終了しました"));
    QCOMPARE(dialogs_.messages.constFirst().title, QStringLiteral("情報"));
    QCOMPARE(dialogs_.messages.constFirst().icon, MessageIcon::Information);
    ExpectNothingPerformed();
  }

  void quitClosesTheWindowWhenTheRunIsOver() {
    MakeForms();
    // Index 1 closes the main window when the run ends. Even with two files queued, the window
    // closes only once.
    form1_->ComboBox3->setCurrentIndex(1);
    form1_->show();
    form1_->AddFiles({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")});
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    form1_->G1Click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form1_->isVisible());
    QVERIFY(dialogs_.messages.isEmpty());
    ExpectNothingPerformed();
  }

  void failedFilesDoNotHoldBackTheOtherActions() {
    MakeForms();
    // A failed file among the queue still leads to the standby request after the run, and to no
    // message.
    form1_->ComboBox3->setCurrentIndex(3);
    form1_->AddFiles({QStringLiteral("/v/bad.avi"), QStringLiteral("/v/b.avi")});
    form1_->G1Click();
    QCOMPARE(power_.requests.size(), 1);
    QCOMPARE(power_.requests.constFirst().action, PowerAction::Suspend);
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void noSelectionDoesNothing() {
    MakeForms();
    form1_->show();
    // Index -1 leaves no action selected, which means no message, no close and no countdown.
    form1_->ComboBox3->setCurrentIndex(-1);
    form1_->AddFiles({QStringLiteral("/v/a.avi")});
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    form1_->G1Click();
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(closed.count(), 0);
    ExpectNothingPerformed();
  }

  void unattendedRunPerformsNoAction() {
    // The file comes from the command line, and FormActivate starts the unattended run, which
    // closes the window itself. The shut down chosen at index 2 is not performed.
    MakeForms({"/v/a.avi"});
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddCommandLineFiles();
    QSignalSpy closed(form1_.get(), &TForm1::closed);
    form1_->FormActivate();
    QCOMPARE(closed.count(), 1);  // closed by the unattended run, not by an end action
    QVERIFY(dialogs_.messages.isEmpty());
    ExpectNothingPerformed();
  }

  void abortedRunPerformsNoAction() {
    MakeForms();
    form1_->ComboBox3->setCurrentIndex(2);
    form1_->AddFiles({QStringLiteral("/v/slow.avi")});
    // On the converter's first output, S1Click is posted to abort the run; the single-shot
    // connection keeps later output from aborting again. The aborted run reports its interruption
    // and performs no end action.
    connect(
        form1_->JvCreateProcess1, &ProcessRunner::Read, this,
        [this] { QTimer::singleShot(0, form1_.get(), [this] { form1_->S1Click(); }); },
        Qt::SingleShotConnection);
    form1_->G1Click();
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages.constFirst().text, QStringLiteral("処理を中断しました"));
    ExpectNothingPerformed();
  }
};

QTEST_MAIN(EndActionTest)
#include "end_action_test.moc"

#include <QDialog>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "program_folder.h"
#include "runner/process_runner.h"
#include "runner/run_controller.h"

using namespace morvex;

namespace {

// The file list as the run sees it, with no window around it.
class ListedRows : public RunRows {
public:
  std::vector<std::string> paths;

  int RowCount() const override { return static_cast<int>(paths.size()); }
  std::string InputPath(int row) const override { return paths.at(static_cast<std::size_t>(row)); }
};

}  // namespace

class RunControllerTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<ProgramFolder> folder_;
  ListedRows rows_;

  std::unique_ptr<RunController> MakeRun(BatchMode mode) {
    RunControllerEnvironment environment;
    environment.mode = mode;
    environment.codePage = &CodePage::Utf8();
    environment.pathStyle = kNativeStyle;
    environment.clock = &TestClock();
    return std::make_unique<RunController>(environment, rows_, nullptr);
  }

  BatchChoices Choices() const {
    BatchChoices choices;
    choices.converter_path = QDir::toNativeSeparators(folder_->Path(kConverterName)).toStdString();
    choices.folder_text = QDir::toNativeSeparators(folder_->Path()).toStdString();
    choices.video = "-vcodec x";
    choices.audio = "-acodec y";
    choices.extension = ".mp4";
    return choices;
  }

  static std::vector<std::string> Inputs(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names)
      paths.push_back(QDir::toNativeSeparators(QString::fromUtf8(name)).toStdString());
    return paths;
  }

private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolder>();
    QVERIFY(folder_->InstallConverter());
    rows_ = ListedRows();
  }

  // A modal window open from the start of a batch to its end holds nothing: every row is
  // converted behind it and the run ends while it is still open.
  void aModalWindowHoldsNoBatch() {
    rows_.paths = Inputs({"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    auto run = MakeRun(BatchMode::Unattended);
    QList<int> converted;
    connect(run.get(), &RunController::rowEnded, this, [&](int row, RowVerdict verdict) {
      if (verdict == RowVerdict::Converted) converted << row;
    });
    QDialog modal;
    bool endedBehindIt = false;
    RunEnding ending;
    connect(run.get(), &RunController::ended, &modal, [&](const RunEnding& how) {
      endedBehindIt = modal.isVisible();
      ending = how;
      modal.accept();
    });
    QTimer::singleShot(30000, &modal, &QDialog::reject);
    QVERIFY(run->Start(Choices()));
    modal.exec();
    QVERIFY(endedBehindIt);
    QCOMPARE(converted, (QList<int>{0, 1, 2}));
    QVERIFY(ending.closeWindow);
    QCOMPARE(run->ExitStatus(), 0);
    QVERIFY(!run->UnderWay());
  }

  // Rows listed while the run goes on join it at its end; the run command does nothing
  // while a run is under way.
  void rowsAddedDuringTheRunJoinIt() {
    rows_.paths = Inputs({"/v/a.avi"});
    auto run = MakeRun(BatchMode::Attended);
    QList<int> started;
    connect(run.get(), &RunController::rowStarted, this, [&](int row) {
      started << row;
      if (row == 0) rows_.paths.push_back(Inputs({"/v/b.avi"}).front());
      QVERIFY(!run->Start(Choices()));
    });
    QSignalSpy ended(run.get(), &RunController::ended);
    QVERIFY(run->Start(Choices()));
    QVERIFY(ended.wait(20000));
    QCOMPARE(started, (QList<int>{0, 1}));
    QCOMPARE(ended.constFirst().constFirst().value<RunEnding>().next, RunEnding::Next::EndAction);
  }

  // Told to quit, the run ends at once, inside the call, with its converter killed and
  // nothing more to show; what is left of the converter is collected later.
  void quitEndsTheRunWithinTheCall() {
    rows_.paths = Inputs({"/v/slow.avi", "/v/b.avi"});
    auto run = MakeRun(BatchMode::Unattended);
    QSignalSpy ended(run.get(), &RunController::ended);
    QVERIFY(run->Start(Choices()));
    QTRY_COMPARE(run->Converter()->State(), ProcessRunner::ProcessState::psWaiting);
    run->Quit();
    QCOMPARE(ended.size(), 1);
    const RunEnding ending = ended.constFirst().constFirst().value<RunEnding>();
    QCOMPARE(ending.next, RunEnding::Next::Nothing);
    QVERIFY(ending.closeWindow);
    QVERIFY(!run->UnderWay());
    QCOMPARE(run->ExitStatus(), 1);
    QTRY_COMPARE(run->Converter()->State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(run->Converter()->LastOutcome(), ProcessRunner::Outcome::Killed);
    QCOMPARE(ended.size(), 1);
    QVERIFY2(!run->Start(Choices()), "nothing starts once the program is ending");
  }
};

QTEST_MAIN(RunControllerTest)
#include "run_controller_test.moc"

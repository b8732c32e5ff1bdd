#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/codepage.h"
#include "text/path_style.h"
#include "platform/same_file.h"
#include "presets/batch_plan.h"
#include "runner/batch_run.h"
#include "runner/clock.h"
#include "runner/progress_tracker.h"
#include "runner/run_journal.h"

namespace morvex {

class ConverterLogs;
class OwnedJournal;
class ProcessRunner;
class SleepBlocker;
class TaskbarProgress;
struct OutputDelivery;

// What a run reads of the file list. The list may grow while the run goes on: rows added
// join the run at its end.
class RunRows {
public:
  virtual ~RunRows() = default;
  virtual int RowCount() const = 0;
  // The row's input file, code-page bytes.
  virtual std::string InputPath(int row) const = 0;
};

struct RunControllerEnvironment {
  BatchMode mode = BatchMode::Attended;
  const CodePage* codePage = nullptr;
  PathStyle pathStyle = NativePathStyle();
  const Clock* clock = nullptr;         // null: the system's
  SleepBlocker* awake = nullptr;        // keeps the computer from idle sleep during a run
  TaskbarProgress* taskbar = nullptr;   // shows how much of a run is done
  std::filesystem::path logFolder;      // empty: nothing is logged
  std::filesystem::path journalFolder;  // empty: runs keep no journal
};

// Drives a batch from the run command to its end, by events: the next row starts when the
// previous converter has ended and its output is in, so nothing waits and no window that
// opens meanwhile holds the batch. It owns the converter's runner, the batch's state, its
// plan and its logs, and tells what the window shows through its signals.
class RunController : public QObject, private ConverterStarter {
  Q_OBJECT

public:
  RunController(const RunControllerEnvironment& environment, RunRows& rows, QObject* parent);
  ~RunController() override;

  ProcessRunner* Converter() const { return converter_; }
  // From the start of a run to its end, also between two rows.
  bool UnderWay() const { return batch_->UnderWay(); }
  // No run under way and no converter attached: the list may change and the program end.
  bool Idle() const;

  // Starts converting every row with `choices`; the first row starts now. Does nothing and
  // returns false while a run is under way or the program is ending. The run's journal
  // records `heading` (its output folder is taken from `choices`), so that an interrupted
  // run can be offered back with the same choices.
  bool Start(BatchChoices choices, JournalHeading heading = {});
  // The abort command: the converter under way dies and the run ends. False, doing
  // nothing, when no converter is running.
  bool Abort();
  // The pause command: the converter and everything it started stop where they are, and no
  // row starts, until Resume. False, doing nothing, when no run is under way, it is
  // stopping, or paused already.
  bool Pause();
  // Lets a paused run go on. False, doing nothing, when it is not paused.
  bool Resume();
  bool Paused() const { return batch_->Paused(); }
  // Asks for the run to end once the row under way is done, starting no other; asked
  // again, withdraws that. Returns whether it is asked now.
  bool StopAfterCurrent();
  bool StoppingAfterCurrent() const { return batch_->StoppingAfterCurrent(); }
  // The program is ending: the run stops here, its converter dies, and the run ends now,
  // with nothing more to show or do for it.
  void Quit();
  // A request to close the main window: true when it must wait for the end of the run,
  // which then says so (RunEnding::closeWindow).
  bool HoldClose() { return batch_->HoldClose(); }
  // 0 when attended; unattended, 0 only once a run has converted every file.
  int ExitStatus() const { return batch_->ExitStatus(); }

  // The converter log of the row's last conversion in this session, and the input's file
  // name it was made for; empty when it has none.
  std::filesystem::path RowLog(int row) const;
  QString RowLogName(int row) const;
  // The row was removed from the list: its log goes with it.
  void RowDeleted(int row);
  // Rows were added to the list: a run under way records them at once.
  void RowsAdded();
  // The log folder as the completion message names it (UTF-8): empty when this run logged
  // nothing.
  std::string LogFolderForMessage() const;

signals:
  // The row's converter is about to start; `fileName` is its input's file name.
  void rowStarted(int row, const QString& fileName);
  // What the progress line shows of the running converter's latest output.
  void progressed(int row, const morvex::ProgressDisplay& display);
  // The row's converter has ended; `reason` tells why a failed row was not converted.
  void rowEnded(int row, morvex::RowVerdict verdict, const QString& reason);
  // A converter could not be started: the system's text. The run ends after this.
  void startFailed(const QString& message);
  // The run was paused, or goes on again.
  void pausedChanged(bool paused);
  // The run is over, and what follows it.
  void ended(const morvex::RunEnding& ending);

private:
  void Start(int row) override;
  void Kill() override;
  void SetPaused(bool paused) override;
  void StartNextRow();
  void NextRowLater();
  void OutputDelivered(const OutputDelivery& delivery);
  void ConverterEnded();
  // Gives the whole output of the row its name; false when it keeps its temporary one.
  bool PlaceOutput();
  void RemoveTemporaryOutput();
  void Finish();
  QString FailureReason() const;
  void EndRowLog(const QString& summary);
  // The journal's spelling of a code-page path.
  std::string Spelled(std::string_view path) const;
  void RecordRow(int row, JournalRowState state, std::string_view file = {});

  const CodePage& code_page_;
  PathStyle path_style_;
  RunRows& rows_;
  DiskSameFileTest disk_;
  ProcessRunner* converter_ = nullptr;
  std::unique_ptr<BatchRun> batch_;
  std::unique_ptr<BatchPlan> plan_;
  int listed_inputs_ = 0;  // how many rows' inputs the plan has listed
  // The current row's output, code page: where its converter writes until the file is
  // whole, the name it then gets, and the file that stood there as the row began.
  std::string running_output_;
  std::string final_output_;
  std::optional<FileIdentity> replaced_file_;
  const Clock& clock_;
  std::unique_ptr<ConverterLogs> logs_;
  // By row: the log's name in the log folder, empty when the row has none. A long list
  // keeps no more than that of each row.
  std::vector<std::filesystem::path::string_type> row_logs_;
  bool next_row_queued_ = false;
  const std::filesystem::path journal_folder_;
  std::unique_ptr<OwnedJournal> journal_;
  int journaled_rows_ = 0;
};

}  // namespace morvex

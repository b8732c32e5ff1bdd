#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"
#include "runner/batch_progress.h"
#include "runner/clock.h"
#include "runner/last_message_line.h"
#include "runner/output_evidence.h"
#include "runner/progress_tracker.h"

namespace morvex {

class SleepBlocker;
class TaskbarProgress;

// Attended: the user started the run and is told how it ended. Unattended: the program
// was started with files, converts them by itself and closes.
enum class BatchMode { Attended, Unattended };

// How a converter ended, as its runner saw it.
enum class ConverterEnd { Exited, Crashed, Killed };

enum class RowVerdict { Converted, Failed, Aborted };

// What the run needs from the process around it.
class ConverterStarter {
public:
  virtual ~ConverterStarter() = default;
  // Starts the converter for `row`. Throws when it cannot be started.
  virtual void Start(int row) = 0;
  // Ends the converter under way, with everything it started, also when it is paused.
  virtual void Kill() = 0;
  // Stops the converter under way and everything it started, or lets them go on.
  virtual void SetPaused(bool paused) = 0;
};

// What follows once the last row is done or the run stopped.
struct RunEnding {
  enum class Next {
    Nothing,       // unattended, or the program is quitting
    AbortMessage,  // the user aborted
    EndAction,     // the action the user chose for the end of a run
    StartFailure,  // a converter could not be started; the user was told why
  };
  Next next = Next::Nothing;
  int failures = 0;
  // The main window closes: an unattended run is over, or a close was held until now.
  bool closeWindow = false;
};

// One batch of conversions from the run command to its end: the row under way, the
// abort, each row's verdict, the failures, the exit status of an unattended run and what
// follows the run. Driven by events; the window shows what it reports.
//
// A run is under way from Begin() to Finish(), also between two rows, so a second run can
// never start inside it.
class BatchRun {
public:
  // `awake` (may be null) keeps the computer from idle sleep while a run is under way;
  // `taskbar` (may be null) shows how much of the run is done.
  BatchRun(BatchMode mode, ConverterStarter& starter, const Clock& clock, const CodePage& cp,
           SleepBlocker* awake = nullptr, TaskbarProgress* taskbar = nullptr);
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  BatchMode Mode() const { return mode_; }
  bool UnderWay() const { return under_way_; }
  bool ConverterRunning() const { return converter_running_; }
  // The wait for the converter ends now: aborted, or the program is quitting.
  bool Stopping() const { return aborted_ || quitting_; }
  bool Aborted() const { return aborted_; }
  bool Quitting() const { return quitting_; }
  bool Paused() const { return paused_; }
  // No row starts after the one under way; the run then ends as after an abort.
  bool StoppingAfterCurrent() const { return stop_after_; }

  // Starts a run. Does nothing and returns false while one is under way or the program
  // is quitting.
  bool Begin();
  // The row to convert next, the list holding `rowCount` rows now: rows added during the
  // run join it. Nothing once the last row is done or the run stopped.
  std::optional<int> NextRow(int rowCount);
  // Starts the converter for `row`. When it cannot start, the error goes on to the caller
  // and no further row is given: the run is then finished.
  void StartRow(int row);
  // One text of the running converter's output: what the progress line shows of it.
  ProgressDisplay OutputDelivered(std::string_view text, std::size_t unchangedPrefix = 0);
  // The converter of the current row has ended and its output is in. The row converted
  // only with evidence: the converter exited with status 0, `output` is a file that is not
  // empty, and the converter printed none of its fatal write errors. A row stopped by the
  // abort or a quit is not a failure.
  RowVerdict ConverterEnded(ConverterEnd how, int exitCode, const std::filesystem::path& output);
  // The last row's output was whole but could not be given its name: the row failed.
  void OutputNotPlaced();
  // Why the last row that ended was not converted (Converted when it was).
  ConversionEvidence LastEvidence() const { return last_evidence_; }
  // The first fatal message the current row's converter printed; empty if none.
  std::string_view FatalMessage() const { return fatal_.FirstFatal(); }
  // The last line the current row's converter printed that is not a progress line: where
  // ffmpeg says why it stopped. Code-page bytes; empty if none.
  const std::string& LastLine() const { return last_line_.Text(); }
  // The abort command: kills the converter and stops the run, paused or not. Returns false,
  // doing nothing, when no converter is running and the run is not paused.
  bool Abort();
  // Stops the converter under way and the clocks of the progress line, lets the computer
  // sleep again and shows the task bar's progress paused; no row starts until Resume.
  // False, doing nothing, when no run is under way, it is stopping or paused already.
  bool Pause();
  // Lets the run go on; the time it was paused counts neither as elapsed nor toward the
  // time remaining. False, doing nothing, when it is not paused.
  bool Resume();
  // Asks for no row to start after the one under way, or, asked again, withdraws that.
  // Returns whether it is asked now; false, doing nothing, when no run is under way.
  bool StopAfterCurrent();
  // The program has been asked to end (a signal, the session ending): the run stops, its
  // converter is killed, and nothing more is shown or done for it.
  void QuitRequested();
  // A request to close the main window. Returns true when it has to wait for the end of
  // the run; the window then closes at its end.
  bool HoldClose();
  // Ends the run and says what follows.
  RunEnding Finish();

  int CurrentRow() const { return current_row_; }
  int Failures() const { return failures_; }
  // The verdict of each row the run has finished, by row.
  const std::vector<std::optional<RowVerdict>>& Verdicts() const { return verdicts_; }
  // 0 when attended; unattended, 0 only once a run has converted every file.
  int ExitStatus() const;

private:
  void End();

  BatchMode mode_;
  ConverterStarter& starter_;
  const Clock& clock_;
  SleepBlocker* awake_;
  BatchProgress progress_;
  ProgressTracker tracker_;
  FatalMessageScanner fatal_;
  LastMessageLine last_line_;
  ConversionEvidence last_evidence_ = ConversionEvidence::Converted;
  bool under_way_ = false;
  bool converter_running_ = false;
  bool aborted_ = false;
  bool quitting_ = false;
  bool start_failed_ = false;
  bool paused_ = false;
  std::int64_t paused_at_ = 0;  // calendar seconds
  bool stop_after_ = false;
  bool stopped_early_ = false;  // rows were left when the stop after a row took effect
  bool close_held_ = false;
  bool converted_all_ = false;
  int current_row_ = -1;
  int row_count_ = 0;  // as the list held them when the next row was asked for
  int failures_ = 0;
  std::vector<std::optional<RowVerdict>> verdicts_;
};

}  // namespace morvex

/*
 * Drives one batch run through flags that its event handlers set and read. Begin resets them.
 * NextRow and StartRow hand out rows one at a time, and ConverterEnded turns each ending into a
 * verdict. Abort, Pause, Resume, StopAfterCurrent and QuitRequested change the flags those two
 * consult. Finish derives what follows from the flags before End gives back the task-bar progress
 * and the sleep hold.
 */
#include "runner/batch_run.h"

#include "platform/sleep_blocker.h"

namespace morvex {

namespace {

// A bar value of 100 is a whole row, so 37 becomes a row share of 0.37.
constexpr double kFullBar = 100.0;

}  // namespace

BatchRun::BatchRun(BatchMode mode, ConverterStarter& starter, const Clock& clock,
                   const CodePage& cp, SleepBlocker* awake, TaskbarProgress* taskbar)
    : mode_(mode),
      starter_(starter),
      clock_(clock),
      awake_(awake),
      progress_(taskbar),
      tracker_(cp) {}

BatchRun::~BatchRun() {
  if (awake_ != nullptr && under_way_) awake_->Release();
}

bool BatchRun::Begin() {
  if (under_way_ || quitting_) return false;
  under_way_ = true;
  converter_running_ = false;
  aborted_ = false;
  start_failed_ = false;
  paused_ = false;
  stop_after_ = false;
  stopped_early_ = false;
  close_held_ = false;
  // Starting at -1 makes the first NextRow give row 0.
  current_row_ = -1;
  row_count_ = 0;
  failures_ = 0;
  verdicts_.clear();
  if (awake_ != nullptr) awake_->Hold();
  progress_.Begin();
  return true;
}

std::optional<int> BatchRun::NextRow(int rowCount) {
  // A stopping or failed run goes to Finish, a running converter must end first, and a paused run
  // waits for Resume.
  if (!under_way_ || Stopping() || start_failed_ || converter_running_ || paused_)
    return std::nullopt;
  row_count_ = rowCount;
  const int next = current_row_ + 1;
  if (next >= rowCount) return std::nullopt;
  // The stop request is checked only when a row remains. stopped_early_ thus means rows were
  // really left, and a run with none left ends normally.
  if (stop_after_) {
    stopped_early_ = true;
    return std::nullopt;
  }
  return next;
}

void BatchRun::StartRow(int row) {
  current_row_ = row;
  if (verdicts_.size() <= static_cast<std::size_t>(row)) verdicts_.resize(row + 1);
  verdicts_[row].reset();
  fatal_.Reset();
  last_line_.Reset();
  converter_running_ = true;
  progress_.RowStarted(row, row_count_);
  try {
    starter_.Start(row);
  } catch (...) {
    // The run goes no further; Finish ends it.
    converter_running_ = false;
    // This flag makes NextRow give nothing more and Finish report StartFailure.
    start_failed_ = true;
    throw;
  }
}

ProgressDisplay BatchRun::OutputDelivered(std::string_view text, std::size_t unchangedPrefix) {
  // Every text feeds all three readers, even after an abort; only the task-bar share waits on a
  // running converter.
  fatal_.Take(text, unchangedPrefix);
  last_line_.Take(text, unchangedPrefix);
  ProgressDisplay display = tracker_.Take(text, clock_.CalendarSeconds(), unchangedPrefix);
  if (display.bar && converter_running_) progress_.RowShare(*display.bar / kFullBar);
  return display;
}

RowVerdict BatchRun::ConverterEnded(ConverterEnd how, int exitCode,
                                    const std::filesystem::path& output) {
  if (!converter_running_) return RowVerdict::Aborted;  // killed by an abort already settled
  converter_running_ = false;
  RowVerdict verdict = RowVerdict::Converted;
  last_evidence_ = ConversionEvidence::Converted;
  if (Stopping()) {
    verdict = RowVerdict::Aborted;
  } else {
    // Only a normal exit is weighed by status, output file and fatal messages. A crash or kill
    // fails at once with ExitStatus as the reason.
    last_evidence_ = how == ConverterEnd::Exited
                         ? WeighConversion(exitCode, output, fatal_.FatalSeen())
                         : ConversionEvidence::ExitStatus;
    if (last_evidence_ != ConversionEvidence::Converted) {
      verdict = RowVerdict::Failed;
      ++failures_;
    }
  }
  if (current_row_ >= 0) verdicts_[current_row_] = verdict;
  progress_.RowEnded();
  return verdict;
}

void BatchRun::OutputNotPlaced() {
  // Only a row still counted Converted is demoted, so a repeated call adds no second failure.
  if (current_row_ < 0 || verdicts_[current_row_] != RowVerdict::Converted) return;
  verdicts_[current_row_] = RowVerdict::Failed;
  last_evidence_ = ConversionEvidence::OutputNotPlaced;
  ++failures_;
}

bool BatchRun::Abort() {
  if (!under_way_ || (!converter_running_ && !paused_)) return false;
  aborted_ = true;
  paused_ = false;
  if (!converter_running_) return true;
  // The verdict is set here because ConverterEnded returns early once converter_running_ is
  // cleared.
  if (current_row_ >= 0) verdicts_[current_row_] = RowVerdict::Aborted;
  // Its end is still reported, whenever it comes, but no longer counts.
  converter_running_ = false;
  starter_.Kill();
  return true;
}

bool BatchRun::Pause() {
  if (!under_way_ || Stopping() || paused_) return false;
  paused_ = true;
  // Kept so Resume can tell the tracker the pause length: paused at 1000 and resumed at 1090 gives
  // 90 seconds.
  paused_at_ = clock_.CalendarSeconds();
  if (converter_running_) starter_.SetPaused(true);
  // A paused batch has no business keeping the computer awake.
  if (awake_ != nullptr) awake_->Release();
  progress_.Paused(true);
  return true;
}

bool BatchRun::Resume() {
  if (!paused_) return false;
  paused_ = false;
  tracker_.Resumed(clock_.CalendarSeconds() - paused_at_);
  if (awake_ != nullptr) awake_->Hold();
  progress_.Paused(false);
  if (converter_running_) starter_.SetPaused(false);
  return true;
}

bool BatchRun::StopAfterCurrent() {
  if (!under_way_) return false;
  stop_after_ = !stop_after_;
  return stop_after_;
}

void BatchRun::QuitRequested() {
  quitting_ = true;
  paused_ = false;
  if (!under_way_ || !converter_running_) return;
  if (current_row_ >= 0) verdicts_[current_row_] = RowVerdict::Aborted;
  converter_running_ = false;
  starter_.Kill();
}

bool BatchRun::HoldClose() {
  if (!under_way_ || quitting_) return false;
  close_held_ = true;
  return true;
}

RunEnding BatchRun::Finish() {
  RunEnding ending;
  ending.failures = failures_;
  // An unattended run whose converter could not start leaves the window up for whoever
  // may read why.
  ending.closeWindow =
      close_held_ || quitting_ || (mode_ == BatchMode::Unattended && !start_failed_);
  // Set only for unattended runs and left after End, so ExitStatus can be read once the run is
  // over.
  if (mode_ == BatchMode::Unattended)
    converted_all_ = !aborted_ && !stopped_early_ && !quitting_ && !start_failed_ && failures_ == 0;
  // Quitting outranks a start failure, which outranks the attended choice; an unattended run that
  // ends normally keeps Next::Nothing.
  if (quitting_) {
    ending.next = RunEnding::Next::Nothing;
  } else if (start_failed_) {
    ending.next = RunEnding::Next::StartFailure;
  } else if (mode_ == BatchMode::Attended) {
    ending.next =
        aborted_ || stopped_early_ ? RunEnding::Next::AbortMessage : RunEnding::Next::EndAction;
  }
  End();
  return ending;
}

int BatchRun::ExitStatus() const {
  if (mode_ == BatchMode::Attended) return 0;
  return converted_all_ ? 0 : 1;
}

void BatchRun::End() {
  under_way_ = false;
  paused_ = false;
  stop_after_ = false;
  progress_.End();
  // Released before anything that follows the run, which may be our own sleep request.
  if (awake_ != nullptr) awake_->Release();
}

}  // namespace morvex

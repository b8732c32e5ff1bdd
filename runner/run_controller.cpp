#include "runner/run_controller.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/journal_spelling.h"
#include "platform/native_path.h"
#include "platform/output_move.h"
#include "platform/path_text.h"
#include "text/paths.h"
#include "platform/qt_text.h"
#include "presets/temporary_output.h"
#include "runner/converter_logs.h"
#include "runner/failure_reason.h"
#include "runner/journal_folder.h"
#include "runner/process_runner.h"

namespace morvex {

namespace {

// How many names a whole output tries when others keep appearing at them meanwhile.
constexpr int kPlacingAttempts = 100;

ConverterEnd HowItEnded(ProcessRunner::Outcome outcome) {
  switch (outcome) {
    case ProcessRunner::Outcome::Killed:
      return ConverterEnd::Killed;
    case ProcessRunner::Outcome::Crashed:
      return ConverterEnd::Crashed;
    default:
      return ConverterEnd::Exited;
  }
}

}  // namespace

RunController::RunController(const RunControllerEnvironment& environment, RunRows& rows,
                             QObject* parent)
    : QObject(parent),
      code_page_(*environment.codePage),
      path_style_(environment.pathStyle),
      rows_(rows),
      disk_(code_page_),
      clock_(environment.clock != nullptr ? *environment.clock : SystemClock()),
      logs_(std::make_unique<ConverterLogs>(environment.logFolder, code_page_)),
      journal_folder_(environment.journalFolder) {
  converter_ = new ProcessRunner(code_page_, this);
  converter_->setObjectName(QStringLiteral("JvCreateProcess1"));
  batch_ = std::make_unique<BatchRun>(environment.mode, static_cast<ConverterStarter&>(*this),
                                      clock_, code_page_, environment.awake, environment.taskbar);
  connect(converter_, &ProcessRunner::Read, this, &RunController::OutputDelivered);
  connect(converter_, &ProcessRunner::Arrived, this, [this](const QByteArray& bytes) {
    logs_->Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  });
  connect(converter_, &ProcessRunner::ready, this, &RunController::ConverterEnded);
}

RunController::~RunController() = default;

bool RunController::Idle() const {
  return !batch_->UnderWay() && converter_->State() == ProcessRunner::ProcessState::psReady;
}

bool RunController::Start(BatchChoices choices, JournalHeading heading) {
  if (!Idle() || !batch_->Begin()) return false;
  // The journal of an earlier run has been removed by now; its lock goes here.
  journal_.reset();
  if (!journal_folder_.empty()) {
    RunJournal start;
    start.heading = std::move(heading);
    start.heading.folder = Spelled(choices.folder_text);
    journaled_rows_ = rows_.RowCount();
    start.rows.reserve(static_cast<std::size_t>(journaled_rows_));
    for (int row = 0; row < journaled_rows_; ++row)
      start.rows.emplace_back().input = Spelled(rows_.InputPath(row));
    journal_ =
        OwnedJournal::Begin(journal_folder_, QCoreApplication::applicationPid(), std::move(start));
  }
  plan_ = std::make_unique<BatchPlan>(std::move(choices), BatchUse::Run, path_style_, code_page_,
                                      disk_);
  listed_inputs_ = 0;
  logs_->BeginRun(clock_.CalendarSeconds());
  StartNextRow();
  return true;
}

void RunController::StartNextRow() {
  next_row_queued_ = false;
  // A paused run takes the next row once it is resumed.
  if (!batch_->UnderWay() || batch_->Paused()) return;
  const std::optional<int> row = batch_->NextRow(rows_.RowCount());
  if (!row) {
    // A row's converter still running moves the run on when it ends.
    if (!batch_->ConverterRunning()) Finish();
    return;
  }
  try {
    batch_->StartRow(*row);
  } catch (const std::exception& error) {
    emit startFailed(QString::fromUtf8(error.what()));
    Finish();
  }
}

void RunController::NextRowLater() {
  // After the handler that asked for it has returned: whatever follows the run (a message
  // box, closing) never runs inside the converter's own signals.
  if (next_row_queued_) return;
  next_row_queued_ = true;
  QMetaObject::invokeMethod(this, &RunController::StartNextRow, Qt::QueuedConnection);
}

void RunController::Start(int row) {
  // No row writes over a file the run converts, over an earlier row's output, or through
  // a link. Rows only ever join a run at its end.
  for (; listed_inputs_ < rows_.RowCount(); ++listed_inputs_)
    plan_->ListInput(rows_.InputPath(listed_inputs_));
  BuiltCommandLine built = plan_->NextRow(rows_.InputPath(row));
  // The converter writes under a temporary name: nothing partial ever carries the final one.
  final_output_ = built.output_path;
  replaced_file_ = disk_.IdentityOf(final_output_);
  // A name someone else put there first (a link, above all) is never written through.
  const std::string token =
      std::to_string(QCoreApplication::applicationPid()) + '-' + std::to_string(row + 1);
  running_output_ =
      TemporaryOutputPath(final_output_, built.extension, token, path_style_, code_page_);
  for (int again = 2; disk_.IsSymbolicLink(running_output_) || disk_.IdentityOf(running_output_);
       ++again) {
    running_output_ =
        TemporaryOutputPath(final_output_, built.extension, token + '-' + std::to_string(again),
                            path_style_, code_page_);
  }
  built = WithOutputPath(std::move(built), running_output_, path_style_);
  if (journal_) {
    RowsAdded();
    // With the name the output is to get: a program killed just after giving it still
    // leaves a journal that tells the file is converted.
    journal_->Change(JournalChange::Converting(row, Spelled(running_output_),
                                               Spelled(final_output_), replaced_file_.has_value()));
  }
  const QString fileName =
      FromAnsi(code_page_, FileNameOf(built.input_path, path_style_, code_page_));
  emit rowStarted(row, fileName);
  converter_->SetCommandLine(built.command_line);
  converter_->SetTag(row);
  if (row_logs_.size() <= static_cast<std::size_t>(row))
    row_logs_.resize(static_cast<std::size_t>(row) + 1);
  row_logs_[static_cast<std::size_t>(row)] =
      logs_->StartRow(row, NativePath(built.input_path, code_page_), built.command_line)
          .filename()
          .native();
  try {
    converter_->Run();
  } catch (const std::exception& error) {
    EndRowLog(QString::fromUtf8(error.what()));
    throw;
  }
}

void RunController::Kill() {
  if (converter_->State() != ProcessRunner::ProcessState::psReady) converter_->Terminate();
}

void RunController::SetPaused(bool paused) {
  if (paused) {
    converter_->Pause();
  } else {
    converter_->Resume();
  }
}

bool RunController::Pause() {
  if (!batch_->Pause()) return false;
  if (journal_) journal_->Change(JournalChange::SetPaused(true));
  emit pausedChanged(true);
  return true;
}

bool RunController::Resume() {
  if (!batch_->Resume()) return false;
  if (journal_) journal_->Change(JournalChange::SetPaused(false));
  emit pausedChanged(false);
  // Paused between two rows: the next one starts now.
  if (!batch_->ConverterRunning()) NextRowLater();
  return true;
}

bool RunController::StopAfterCurrent() {
  return batch_->StopAfterCurrent();
}

bool RunController::Abort() {
  const bool paused = batch_->Paused();
  if (!batch_->Abort()) return false;
  if (paused) emit pausedChanged(false);
  NextRowLater();
  return true;
}

void RunController::Quit() {
  const bool converting = batch_->ConverterRunning();
  if (batch_->Paused()) emit pausedChanged(false);
  batch_->QuitRequested();
  // The program may end before the killed converter is collected.
  if (converting) RemoveTemporaryOutput();
  // Nothing may wait for the event loop now: the run ends here.
  if (batch_->UnderWay()) Finish();
}

void RunController::OutputDelivered(const OutputDelivery& delivery) {
  const ProgressDisplay display = batch_->OutputDelivered(delivery.text, delivery.unchanged_prefix);
  // What a killed converter still had on its way shows nothing: the run has moved on.
  if (display.Changes() && batch_->ConverterRunning()) emit progressed(converter_->Tag(), display);
}

void RunController::ConverterEnded() {
  const int row = converter_->Tag();
  const RowVerdict verdict =
      batch_->ConverterEnded(HowItEnded(converter_->LastOutcome()), converter_->LastExitCode(),
                             NativePath(running_output_, code_page_));
  RowVerdict shown = verdict;
  if (verdict == RowVerdict::Converted && !PlaceOutput()) {
    batch_->OutputNotPlaced();
    shown = RowVerdict::Failed;
  }
  if (verdict != RowVerdict::Converted) RemoveTemporaryOutput();
  QString reason;
  switch (shown) {
    case RowVerdict::Failed:
      RecordRow(row, JournalRowState::Failed);
      reason = FailureReason();
      EndRowLog(QStringLiteral("失敗: ") + reason);
      if (batch_->Mode() == BatchMode::Unattended) {
        // Whoever started the program with files learns which one failed, and why.
        const std::string line =
            FailedFileLine(QCoreApplication::applicationName().toStdString(), rows_.InputPath(row),
                           reason.toStdString(), code_page_);
        std::fprintf(stderr, "%s\n", line.c_str());
      }
      break;
    case RowVerdict::Aborted:
      RecordRow(row, JournalRowState::Aborted);
      EndRowLog(QStringLiteral("中断しました"));
      break;
    case RowVerdict::Converted:
      RecordRow(row, JournalRowState::Converted, final_output_);
      EndRowLog(QStringLiteral("変換しました"));
      break;
  }
  emit rowEnded(row, shown, reason);
  if (batch_->UnderWay()) NextRowLater();
}

bool RunController::PlaceOutput() {
  const std::filesystem::path from = NativePath(running_output_, code_page_);
  // An earlier result at the name when the row began is replaced, as the converter itself
  // would have; anything that appeared there since stays, and the output takes another name.
  if (replaced_file_ && disk_.IdentityOf(final_output_) == replaced_file_)
    return MoveReplacing(from, NativePath(final_output_, code_page_));
  for (int attempt = 0; attempt < kPlacingAttempts; ++attempt) {
    switch (MoveWithoutReplacing(from, NativePath(final_output_, code_page_))) {
      case OutputMove::Moved:
        return true;
      case OutputMove::Failed:
        return false;
      case OutputMove::NameTaken:
        if (!plan_) return false;
        final_output_ = plan_->AnotherName(final_output_);
        break;
    }
  }
  return false;
}

void RunController::RemoveTemporaryOutput() {
  if (running_output_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(NativePath(running_output_, code_page_), ignored);
}

void RunController::Finish() {
  plan_.reset();
  // Every end the program lives through is a clean one: nothing is left to offer back.
  if (journal_) journal_->Finish();
  const RunEnding ending = batch_->Finish();
  emit ended(ending);
}

QString RunController::FailureReason() const {
  const std::string lastLine = converter_->Decode(batch_->LastLine()).trimmed().toStdString();
  ConverterFailure failure;
  failure.crashed = converter_->LastOutcome() == ProcessRunner::Outcome::Crashed;
  failure.code = converter_->LastExitCode();
  failure.evidence = batch_->LastEvidence();
  failure.fatalMessage = batch_->FatalMessage();
  failure.lastLine = lastLine;
  return QString::fromStdString(FailureReasonText(failure, NativeCrashNaming()));
}

void RunController::EndRowLog(const QString& summary) {
  logs_->EndRow(code_page_.FromUnicode(
      (QCoreApplication::applicationName() + QStringLiteral(": ") + summary).toStdString()));
}

std::filesystem::path RunController::RowLog(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= row_logs_.size()) return {};
  const auto& name = row_logs_[static_cast<std::size_t>(row)];
  if (name.empty()) return {};
  return logs_->Folder() / name;
}

QString RunController::RowLogName(int row) const {
  if (RowLog(row).empty() || row >= rows_.RowCount()) return {};
  // A row keeps its input as long as it keeps its log.
  return FromAnsi(code_page_, FileNameOf(rows_.InputPath(row), path_style_, code_page_));
}

void RunController::RowDeleted(int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < row_logs_.size())
    row_logs_.erase(row_logs_.begin() + row);
}

void RunController::RowsAdded() {
  if (!journal_ || !batch_->UnderWay()) return;
  for (; journaled_rows_ < rows_.RowCount(); ++journaled_rows_)
    journal_->Change(
        JournalChange::AddRow(journaled_rows_, Spelled(rows_.InputPath(journaled_rows_))));
}

std::string RunController::Spelled(std::string_view path) const {
  return JournalSpellingOf(path, code_page_);
}

void RunController::RecordRow(int row, JournalRowState state, std::string_view file) {
  if (!journal_) return;
  RowsAdded();
  journal_->Change(
      JournalChange::SetState(row, state, file.empty() ? std::string() : Spelled(file)));
}

std::string RunController::LogFolderForMessage() const {
  if (!logs_->RunLogged()) return {};
  return PathToUnicode(logs_->Folder());
}

}  // namespace morvex

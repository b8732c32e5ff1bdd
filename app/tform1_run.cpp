#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

#include <cstdio>
#include <exception>
#include <optional>

#include "app/directory_edit.h"
#include "app/error_text.h"
#include "app/file_list_model.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/native_path.h"
#include "text/paths.h"
#include "platform/qt_text.h"
#include "platform/same_file.h"
#include "runner/converter_logs.h"
#include "runner/failure_reason.h"
#include "runner/gradient_progress_bar.h"
#include "runner/process_runner.h"
#include "runner/run_outcome.h"
#include "runner/tform4.h"

namespace morvex {

namespace {

const QString kErrorTitle = QStringLiteral("エラー");
const QString kInformationTitle = QStringLiteral("情報");

}  // namespace

void TForm1::Invoke(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void TForm1::ShowError(const QString& message) {
  dialogs_.ShowMessage(this, QString::fromStdString(ErrorBoxText(message.toStdString())),
                       QApplication::applicationName(), MessageIcon::Error);
}

void TForm1::ApplyConsoleMode() {
  ConsoleOptions& console = JvCreateProcess1->Console();
  console.redirect = !options_.DosWindow;
  console.showWindow = options_.DosWindow;
  console.defaultWindowState = false;
}

void TForm1::ResetProgressDisplay() {
  JvGradientProgressBar1->setValue(0);
  Label1->setText(QString());
  Label2->setText(QStringLiteral("00:00:00"));
  Label3->setText(QStringLiteral("--:--:--"));
  Label7->setText(QStringLiteral("---"));
}

BuiltCommandLine TForm1::BuildCommandLine(int row, bool batch) const {
  const DiskSameFileTest sameFile(code_page_);
  const auto param = [this](PresetCategoryId id, const QComboBox* list) {
    return catalogue_.Param(id, list->currentIndex());
  };
  const CommandLineInputs inputs{
      paths_.ConverterFile,
      files_->files().At(row).path,
      ToAnsi(code_page_, JvDirectoryEdit1->text()),
      param(PresetCategoryId::VideoCodec, ComboBox1),
      param(PresetCategoryId::AudioCodec, ComboBox4),
      param(PresetCategoryId::Size, ComboBox2),
      param(PresetCategoryId::Container, ComboBox5),
      batch,
      options_.NewLine,
      path_style_,
      code_page_,
      sameFile,
  };
  return morvex::BuildCommandLine(inputs);
}

bool TForm1::PresetListsSelected() {
  // A list without selection has no parameter to give: say which one instead of running
  // with a command the user never chose.
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox4, ComboBox5}) {
    if (list->currentIndex() >= 0) continue;
    const auto* group = qobject_cast<const QGroupBox*>(list->parentWidget());
    dialogs_.ShowMessage(this, QStringLiteral("「%1」が選択されていません。").arg(group->title()),
                         kErrorTitle, MessageIcon::Error);
    return false;
  }
  return true;
}

bool TForm1::OutputFolderAbsolute() {
  // Any other folder would put the outputs wherever the program was started, or into the
  // root folder.
  const QString folder = JvDirectoryEdit1->text();
  if (IsAbsoluteFolder(ToAnsi(code_page_, folder), path_style_, code_page_)) return true;
  const QString refusal = QStringLiteral("出力先のフォルダが正しくありません");
  if (run_mode_ == RunMode::Unattended) {
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(QApplication::applicationName()),
                 qUtf8Printable(refusal), qUtf8Printable(folder));
    if (!dialogs_.UserPresent()) return false;
  }
  dialogs_.ShowMessage(this, refusal + u'\n' + folder, kErrorTitle, MessageIcon::Error);
  return false;
}

void TForm1::G1Click() {
  // Whoever starts another run is at the computer and wants it on.
  if (form4_ != nullptr) form4_->StopCountdown();
  if (!FileExists(paths_.ConverterFile, code_page_)) {
    dialogs_.ShowMessage(this, QString::fromUtf8(MissingConverterText(path_style_).data()),
                         kErrorTitle, MessageIcon::Error);
    return;
  }
  if (FileCount() == 0 || !ConverterIdle()) return;
  if (!PresetListsSelected()) return;
  if (!OutputFolderAbsolute()) return;
  if (!batch_->Begin()) return;
  run_outputs_ = std::make_unique<OutputNames>(path_style_, code_page_);
  listed_inputs_ = 0;
  logs_->BeginRun(clock_.CalendarSeconds());

  while (const std::optional<int> row = batch_->NextRow(files_->rowCount())) {
    files_->SetTime(*row, QString::fromStdString(WithoutFailedMark(files_->files().At(*row).time)));
    batch_->StartRow(*row);
    WaitForConverter();
  }

  const RunEnding ending = batch_->Finish();
  run_outputs_.reset();
  switch (ending.next) {
    case RunEnding::Next::AbortMessage:
      dialogs_.ShowMessage(this, QStringLiteral("処理を中断しました"), kInformationTitle,
                           MessageIcon::Error);
      break;
    case RunEnding::Next::EndAction:
      PerformEndAction(ending.failures);
      break;
    case RunEnding::Next::Nothing:
      break;
  }
  if (ending.next != RunEnding::Next::Nothing) ResetProgressDisplay();
  if (ending.closeWindow) close();
}

void TForm1::Start(int row) {
  // No row writes over a file the run converts, over an earlier row's output, or through
  // a link. Rows only ever join a run at its end.
  const DiskSameFileTest disk(code_page_);
  for (; listed_inputs_ < files_->rowCount(); ++listed_inputs_) {
    run_outputs_->ListInput(files_->files().At(listed_inputs_).path, disk);
  }
  const BuiltCommandLine built = run_outputs_->Take(BuildCommandLine(row, false), disk);
  running_output_ = built.output_path;
  SelectRunningRow(row);
  JvGradientProgressBar1->setValue(0);
  Label1->setText(FromAnsi(code_page_, FileNameOf(built.input_path, path_style_, code_page_)));
  JvCreateProcess1->SetCommandLine(built.command_line);
  JvCreateProcess1->SetTag(row);
  StartRowLog(row, built);
  try {
    JvCreateProcess1->Run();
  } catch (const std::exception& error) {
    EndRowLog(QString::fromUtf8(error.what()));
    throw;
  }
}

void TForm1::SelectRunningRow(int row) {
  // The view scrolls a page at a time, when the row leaves it, rather than one row for
  // every file: a long list would otherwise be repainted whole at each start.
  const QModelIndex index = files_->index(row, 0);
  StringGrid1->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (!StringGrid1->viewport()->rect().contains(StringGrid1->visualRect(index)))
    StringGrid1->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TForm1::Kill() {
  if (JvCreateProcess1->State() != ProcessRunner::ProcessState::psReady)
    JvCreateProcess1->Terminate();
  if (run_wait_ != nullptr) run_wait_->quit();
}

void TForm1::ConverterEnded() {
  const ConverterEnd how = [this] {
    switch (JvCreateProcess1->LastOutcome()) {
      case ProcessRunner::Outcome::Killed:
        return ConverterEnd::Killed;
      case ProcessRunner::Outcome::Crashed:
        return ConverterEnd::Crashed;
      default:
        return ConverterEnd::Exited;
    }
  }();
  const int row = JvCreateProcess1->Tag();
  switch (batch_->ConverterEnded(how, JvCreateProcess1->LastExitCode(),
                                 NativePath(running_output_, code_page_))) {
    case RowVerdict::Failed:
      EndRowLog(QStringLiteral("失敗: ") + FailureReason());
      files_->SetTime(row, QString::fromStdString(MarkFailed(files_->files().At(row).time)));
      if (run_mode_ == RunMode::Unattended) ReportFailure(row);
      break;
    case RowVerdict::Aborted:
      EndRowLog(QStringLiteral("中断しました"));
      break;
    case RowVerdict::Converted:
      EndRowLog(QStringLiteral("変換しました"));
      break;
  }
  if (run_wait_ != nullptr) run_wait_->quit();
}

QString TForm1::FailureReason() const {
  const std::string lastLine = JvCreateProcess1->Decode(batch_->LastLine()).trimmed().toStdString();
  ConverterFailure failure;
  failure.crashed = JvCreateProcess1->LastOutcome() == ProcessRunner::Outcome::Crashed;
  failure.code = JvCreateProcess1->LastExitCode();
  failure.evidence = batch_->LastEvidence();
  failure.fatalMessage = batch_->FatalMessage();
  failure.lastLine = lastLine;
  return QString::fromStdString(FailureReasonText(failure, NativeCrashNaming()));
}

void TForm1::ReportFailure(int row) const {
  // Whoever started the program with files learns which one failed, and why.
  const std::string line =
      FailedFileLine(QApplication::applicationName().toStdString(), files_->files().At(row).path,
                     FailureReason().toStdString(), code_page_);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void TForm1::WaitForConverter() {
  // Events go on being handled meanwhile: output, the abort, repainting, other commands.
  // A modal window opened meanwhile holds the run until it is closed.
  while (batch_->ConverterRunning() && !batch_->Stopping()) {
    QEventLoop loop;
    run_wait_ = &loop;
    // A loop refuses to run once the application is quitting: waiting on would spin.
    if (loop.exec() < 0) batch_->QuitRequested();
    run_wait_ = nullptr;
  }
}

void TForm1::S1Click() {
  batch_->Abort();
}

void TForm1::JvCreateProcess1Read(const OutputDelivery& delivery) {
  const ProgressDisplay display = batch_->OutputDelivered(delivery.text, delivery.unchanged_prefix);
  if (display.bar) JvGradientProgressBar1->setValue(*display.bar);
  if (display.percent) Label7->setText(QString::fromStdString(*display.percent));
  if (display.elapsed) {
    const QString elapsed = QString::fromStdString(*display.elapsed);
    Label2->setText(elapsed);
    files_->SetTime(JvCreateProcess1->Tag(), elapsed);
  }
  if (display.remaining) Label3->setText(QString::fromStdString(*display.remaining));
}

bool TForm1::RunUnderWay() const {
  return batch_->UnderWay();
}

bool TForm1::ConverterIdle() const {
  return !batch_->UnderWay() && JvCreateProcess1->State() == ProcessRunner::ProcessState::psReady;
}

void TForm1::QuitNow() {
  quitting_ = true;
  batch_->QuitRequested();
  if (JvCreateProcess2->State() != ProcessRunner::ProcessState::psReady)
    JvCreateProcess2->Terminate();
  if (run_wait_ != nullptr) run_wait_->quit();
  if (version_wait_ != nullptr) version_wait_->quit();
  if (form4_ != nullptr) form4_->StopCountdown();
  // A run under way closes the window at its end, which is now.
  if (!batch_->UnderWay()) close();
}

int TForm1::ExitCode() const {
  return batch_->ExitStatus();
}

}  // namespace morvex

/*
 * Handles the window's side of a conversion run. StartRun checks the converter file, the list,
 * every preset list and the output folder, then passes the choices and a journal heading to
 * RunController. The controller's signals drive the row times, the progress labels, the pause
 * state and what follows the end. Menu, toolbar and double-click handlers run through Invoke,
 * which shows an escaping std::exception in an error box.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <exception>

#include "app/directory_edit.h"
#include "app/error_text.h"
#include "app/file_list_model.h"
#include "app/pictures.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/native_path.h"
#include "text/paths.h"
#include "platform/qt_text.h"
#include "runner/gradient_progress_bar.h"
#include "runner/process_runner.h"
#include "runner/run_outcome.h"
#include "runner/tform4.h"
#include "runner/version_query.h"

namespace morvex {

namespace {

const QString kErrorTitle = QStringLiteral("エラー");
const QString kInformationTitle = QStringLiteral("情報");

}  // namespace

// Only std::exception is caught; its what() text is read as UTF-8.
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

// The DosWindow option either shows the converter's console without redirection, or hides it and
// redirects its output.
void TForm1::ApplyConsoleMode() {
  ConsoleOptions& console = JvCreateProcess1->Console();
  console.redirect = !options_.DosWindow;
  console.showWindow = options_.DosWindow;
  console.defaultWindowState = false;
}

// The state before any run: an empty bar, no file name, zero elapsed time, and unknown remaining
// time and percent.
void TForm1::ResetProgressDisplay() {
  JvGradientProgressBar1->setValue(0);
  Label1->setText(QString());
  Label2->setText(QStringLiteral("00:00:00"));
  Label3->setText(QStringLiteral("--:--:--"));
  Label7->setText(QStringLiteral("---"));
}

// Each list's current index is looked up in the catalogue under its own category to get the
// parameter text.
BatchChoices TForm1::CurrentChoices() const {
  const auto param = [this](PresetCategoryId id, const QComboBox* list) {
    return catalogue_.Param(id, list->currentIndex());
  };
  BatchChoices choices;
  choices.converter_path = paths_.ConverterFile;
  choices.folder_text = ToAnsi(code_page_, JvDirectoryEdit1->text());
  choices.video = param(PresetCategoryId::VideoCodec, ComboBox1);
  choices.audio = param(PresetCategoryId::AudioCodec, ComboBox4);
  choices.size = param(PresetCategoryId::Size, ComboBox2);
  choices.extension = param(PresetCategoryId::Container, ComboBox5);
  choices.NewLine = options_.NewLine;
  return choices;
}

std::array<QComboBox*, kJournalPresetLists> TForm1::PresetLists() const {
  // This order (video, size, audio, container) is the journal's order of heading.presets. Recovery
  // reads the presets back by position, so changing the order would restore choices into the wrong
  // lists.
  return {ComboBox1, ComboBox2, ComboBox4, ComboBox5};
}

JournalHeading TForm1::CurrentHeading() const {
  JournalHeading heading;
  const auto lists = PresetLists();
  for (std::size_t i = 0; i < kJournalPresetLists; ++i)
    heading.presets[i] =
        PresetPick{lists[i]->currentIndex(), lists[i]->currentText().toStdString()};
  heading.endAction = ComboBox3->currentIndex();
  return heading;
}

bool TForm1::PresetListsSelected() {
  // A list without selection has no parameter to give: say which one instead of running
  // with a command the user never chose.
  for (QComboBox* list : PresetLists()) {
    if (list->currentIndex() >= 0) continue;
    // The title of the list's parent group box names the missing choice in the message.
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
  // Unattended runs also write the refusal to stderr. With nobody present, no box is shown.
  if (run_mode_ == RunMode::Unattended) {
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(QApplication::applicationName()),
                 qUtf8Printable(refusal), qUtf8Printable(folder));
    if (!dialogs_.UserPresent()) return false;
  }
  dialogs_.ShowMessage(this, refusal + u'\n' + folder, kErrorTitle, MessageIcon::Error);
  return false;
}

void TForm1::G1Click() {
  StartRun();
}

bool TForm1::StartRun() {
  // Whoever starts another run is at the computer and wants it on.
  if (form4_ != nullptr) form4_->StopCountdown();
  if (!FileExists(paths_.ConverterFile, code_page_)) {
    dialogs_.ShowMessage(this, QString::fromUtf8(MissingConverterText(path_style_).data()),
                         kErrorTitle, MessageIcon::Error);
    return false;
  }
  if (FileCount() == 0 || !ConverterIdle()) return false;
  if (!PresetListsSelected()) return false;
  if (!OutputFolderAbsolute()) return false;
  return run_->Start(CurrentChoices(), CurrentHeading());
}

int TForm1::RowCount() const {
  return files_->rowCount();
}

std::string TForm1::InputPath(int row) const {
  return files_->files().At(row).path;
}

void TForm1::ConnectRun() {
  connect(run_, &RunController::rowStarted, this, &TForm1::RowStarted);
  connect(run_, &RunController::progressed, this, &TForm1::ShowProgress);
  connect(run_, &RunController::rowEnded, this,
          [this](int row, RowVerdict verdict, const QString&) { RowEnded(row, verdict); });
  connect(run_, &RunController::startFailed, this, &TForm1::ShowError);
  connect(run_, &RunController::ended, this, &TForm1::RunEnded);
  connect(run_, &RunController::pausedChanged, this, &TForm1::ShowPaused);
}

void TForm1::RowStarted(int row, const QString& fileName) {
  // Clears any failure or abort mark left by an earlier pass, since the row is running again.
  files_->SetTime(row, QString::fromStdString(WithoutRowMark(files_->files().At(row).time)));
  SelectRunningRow(row);
  JvGradientProgressBar1->setValue(0);
  running_file_ = fileName;
  Label1->setText(fileName);
}

void TForm1::SelectRunningRow(int row) {
  // The view scrolls a page at a time, when the row leaves it, rather than one row for
  // every file: a long list would otherwise be repainted whole at each start.
  const QModelIndex index = files_->index(row, 0);
  StringGrid1->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Scrolling happens only when the row's rectangle falls outside the viewport.
  if (!StringGrid1->viewport()->rect().contains(StringGrid1->visualRect(index)))
    StringGrid1->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// Each field is optional; only the ones present change. Elapsed time also goes into the row's time
// column.
void TForm1::ShowProgress(int row, const ProgressDisplay& display) {
  if (display.bar) JvGradientProgressBar1->setValue(*display.bar);
  if (display.percent) Label7->setText(QString::fromStdString(*display.percent));
  if (display.elapsed) {
    const QString elapsed = QString::fromStdString(*display.elapsed);
    Label2->setText(elapsed);
    files_->SetTime(row, elapsed);
  }
  if (display.remaining) Label3->setText(QString::fromStdString(*display.remaining));
}

void TForm1::RowEnded(int row, RowVerdict verdict) {
  const std::string& time = files_->files().At(row).time;
  // The mark is added to the row's time text; a row that succeeded keeps its time unmarked.
  if (verdict == RowVerdict::Failed) files_->SetTime(row, QString::fromStdString(MarkFailed(time)));
  if (verdict == RowVerdict::Aborted)
    files_->SetTime(row, QString::fromStdString(MarkAborted(time)));
}

void TForm1::ShowPaused(bool paused) {
  pause_action_->setText(paused ? QStringLiteral("再開(&P)") : QStringLiteral("一時停止(&P)"));
  if (auto* button = ToolBar1->findChild<QToolButton*>(QStringLiteral("ToolButton9"))) {
    // Held down while paused: a second run picture beside the run command's would mislead.
    button->setChecked(paused);
    button->setToolTip(paused ? QStringLiteral("変換を再開する")
                              : QStringLiteral("変換を一時停止する"));
  }
  Label1->setText(paused ? QStringLiteral("一時停止中: ") + running_file_ : running_file_);
}

void TForm1::P1Click() {
  // Resume fails when the run is not paused, and Pause is tried instead, so one command toggles
  // between the two.
  if (!run_->Resume()) run_->Pause();
  // A click that changed nothing (no run under way) leaves the button up.
  if (auto* button = ToolBar1->findChild<QToolButton*>(QStringLiteral("ToolButton9")))
    button->setChecked(run_->Paused());
}

void TForm1::T1Click() {
  // The check mark follows the controller's answer, so it shows whether the stop-after request is
  // set.
  stop_after_action_->setChecked(run_->StopAfterCurrent());
}

void TForm1::RunEnded(const RunEnding& ending) {
  // A stop-after request applies to a single run, so it is cleared at every end.
  stop_after_action_->setChecked(false);
  switch (ending.next) {
    case RunEnding::Next::AbortMessage:
      dialogs_.ShowMessage(this, QStringLiteral("処理を中断しました"), kInformationTitle,
                           MessageIcon::Error);
      break;
    case RunEnding::Next::EndAction:
      PerformEndAction(ending.failures);
      break;
    case RunEnding::Next::StartFailure:
      // Nobody may be there to read why: an unattended run then ends as it would have.
      if (run_mode_ == RunMode::Unattended && !dialogs_.UserPresent()) close();
      break;
    case RunEnding::Next::Nothing:
      break;
  }
  // A Nothing ending leaves the progress display as it stands.
  if (ending.next != RunEnding::Next::Nothing) ResetProgressDisplay();
  if (ending.closeWindow) close();
  // Emitted after any close above.
  emit runEnded();
}

void TForm1::S1Click() {
  run_->Abort();
}

bool TForm1::RunUnderWay() const {
  return run_->UnderWay();
}

bool TForm1::ConverterIdle() const {
  return run_->Idle();
}

void TForm1::QuitNow() {
  // Set first, so VersionAnswered and CountdownEnded, which both check quitting_, do nothing from
  // here on.
  quitting_ = true;
  version_->Quit();
  if (form4_ != nullptr) form4_->StopCountdown();
  // A run under way ends now, and closes the window as it ends.
  run_->Quit();
  close();
}

int TForm1::ExitCode() const {
  return run_->ExitStatus();
}

}  // namespace morvex

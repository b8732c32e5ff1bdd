/*
 * Keeps row_logs_, one entry per list row holding that row's converter log path and display name.
 * Entries are filled as rows start and erased as rows are deleted, so they stay in step with the
 * list. The list's context menu opens a row's log in a viewer window that is created on first use.
 * Converter output from the process runner is appended to logs_, which StartRowLog and EndRowLog
 * frame per row.
 */
#include <QApplication>
#include <QMenu>
#include <QTableView>

#include <exception>

#include "app/tform1.h"
#include "platform/native_path.h"
#include "text/paths.h"
#include "platform/qt_text.h"
#include "runner/converter_logs.h"
#include "runner/log_window.h"
#include "runner/process_runner.h"

namespace morvex {

// Each row's converter output goes to a log of its own, which the row's menu shows.

void TForm1::BuildRowMenu() {
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = StringGrid1->indexAt(pos);
    // A right-click on empty space below the rows shows no menu.
    if (!index.isValid()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RowMenu"));
    QAction* show = menu.addAction(QStringLiteral("変換ログを表示"));
    const int row = index.row();
    // The item is greyed out for rows that never started, since their RowLog is empty.
    show->setEnabled(!RowLog(row).empty());
    connect(show, &QAction::triggered, this, [this, row] { ShowConverterLog(row); });
    // exec runs modally, so the row captured above still names the same file when the item is
    // chosen.
    menu.exec(StringGrid1->viewport()->mapToGlobal(pos));
  });
  connect(JvCreateProcess1, &ProcessRunner::Arrived, this, [this](const QByteArray& bytes) {
    logs_->Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  });
}

std::filesystem::path TForm1::RowLog(int row) const {
  // A row out of range, negative or never started gives an empty path, which callers read as no
  // log.
  if (row < 0 || static_cast<std::size_t>(row) >= row_logs_.size()) return {};
  return row_logs_[static_cast<std::size_t>(row)].path;
}

bool TForm1::ShowConverterLog(int row) {
  const std::filesystem::path log = RowLog(row);
  if (log.empty()) return false;
  // Created once and parented to the window, which owns it from then on.
  if (log_window_ == nullptr) log_window_ = new ConverterLogWindow(code_page_, this);
  log_window_->ShowLog(log, row_logs_[static_cast<std::size_t>(row)].fileName);
  return true;
}

void TForm1::StartRowLog(int row, const BuiltCommandLine& built) {
  // The vector grows to cover the row; any rows skipped over get empty entries, meaning no log.
  if (row_logs_.size() <= static_cast<std::size_t>(row))
    row_logs_.resize(static_cast<std::size_t>(row) + 1);
  row_logs_[static_cast<std::size_t>(row)] = {
      logs_->StartRow(row, NativePath(built.input_path, code_page_), built.command_line),
      FromAnsi(code_page_, FileNameOf(built.input_path, path_style_, code_page_))};
}

void TForm1::EndRowLog(const QString& summary) {
  // The summary is prefixed with the application name, for example "app: summary", then converted
  // to the code page.
  logs_->EndRow(code_page_.FromUnicode(
      (QApplication::applicationName() + QStringLiteral(": ") + summary).toStdString()));
}

void TForm1::DeleteRowLog(int row) {
  // The log goes with its file, which moves up with the rows after it.
  if (row >= 0 && static_cast<std::size_t>(row) < row_logs_.size())
    row_logs_.erase(row_logs_.begin() + row);
}

std::string TForm1::LogFolderForMessage() const {
  // Empty when nothing was logged in this run.
  if (!logs_->RunLogged()) return {};
  return code_page_.ToUnicode(logs_->Folder().string());
}

}  // namespace morvex

#include <QMenu>
#include <QTableView>

#include "app/tform1.h"
#include "runner/log_window.h"

namespace morvex {

// Each row's converter output goes to a log of its own, which the row's menu shows.

void TForm1::BuildRowMenu() {
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = StringGrid1->indexAt(pos);
    if (!index.isValid()) return;
    // Shown without waiting for the choice, and gone once closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("RowMenu"));
    QAction* show = menu->addAction(QStringLiteral("変換ログを表示"));
    const int row = index.row();
    show->setEnabled(!RowLog(row).empty());
    connect(show, &QAction::triggered, this, [this, row] { ShowConverterLog(row); });
    menu->popup(StringGrid1->viewport()->mapToGlobal(pos));
  });
}

std::filesystem::path TForm1::RowLog(int row) const {
  return run_->RowLog(row);
}

bool TForm1::ShowConverterLog(int row) {
  const std::filesystem::path log = RowLog(row);
  if (log.empty()) return false;
  if (log_window_ == nullptr) log_window_ = new ConverterLogWindow(code_page_, this);
  log_window_->ShowLog(log, run_->RowLogName(row));
  return true;
}

}  // namespace morvex

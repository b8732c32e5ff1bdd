#include "app/file_list_model.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt_text.h"

namespace morvex {

void FileListModel::AddFiles(const QStringList& paths, const CodePage& cp) {
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& p : paths) bytes.push_back(ToAnsi(cp, p));
  AddFileBytes(bytes, cp);
}

void FileListModel::AddFileBytes(const std::vector<std::string>& paths, const CodePage& cp) {
  const int before = files_.RowCount();
  const int first = files_.FileCount();
  // Rows come and go through begin/end pairs so that the view keeps its selection.
  const int after = std::max(1, first + static_cast<int>(paths.size()));
  if (after > before) beginInsertRows({}, before, after - 1);
  files_.AddFileBytes(paths, cp);
  if (after > before) endInsertRows();
  // Inserted rows are new to the view already; only rows it showed before have changed.
  Announce(std::min(before, files_.RowCount()), first);
}

void FileListModel::DeleteRow(int row) {
  const int before = files_.RowCount();
  const int count = files_.FileCount();
  if (count == 0 || row < 0 || row >= before) return;
  const bool shrinks = before > 1;
  if (shrinks) beginRemoveRows({}, before - 1, before - 1);
  files_.DeleteRow(row);
  if (shrinks) endRemoveRows();
  Announce(files_.RowCount(), row);
}

void FileListModel::SetTime(int row, const QString& time) {
  if (row < 0 || row >= files_.RowCount()) return;
  std::string text = time.toStdString();
  // The converter's progress sets the same time many times a second: an unchanged cell
  // is not announced, so that the view does not repaint it for nothing.
  if (files_.At(row).time == text) return;
  files_.SetTime(row, std::move(text));
  const QModelIndex cell = index(row, 1);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void FileListModel::Announce(int rows, int from) {
  if (from >= rows) return;
  emit dataChanged(index(std::max(0, from), 0), index(rows - 1, 1), {Qt::DisplayRole});
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : files_.RowCount();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const FileList::Row& row = files_.At(index.row());
  return QString::fromStdString(index.column() == 0 ? files_.Shown(index.row()) : row.time);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace morvex

/*
 * Keeps the file rows in a vector that never shrinks below one row; file_count_ counts the rows
 * that hold files. Appends fill the first free row or grow the vector. Deleting a row moves the
 * later paths and shown texts up one place, while each time stays in its row.
 */
#include "app/file_list.h"

#include <algorithm>
#include <utility>

namespace morvex {

FileList::FileList() : rows_(1) {}

void FileList::SetTime(int row, std::string time) {
  rows_.at(static_cast<std::size_t>(row)).time = std::move(time);
}

const std::string& FileList::Shown(int row) const {
  const Row& r = At(row);
  return r.shown.empty() ? r.path : r.shown;
}

void FileList::AddFiles(const std::vector<std::string>& paths, const CodePage& cp) {
  rows_.reserve(static_cast<std::size_t>(file_count_) + paths.size());
  for (const std::string& path : paths) Append(cp.FromUnicode(path), cp);
}

void FileList::AddFileBytes(const std::vector<std::string>& paths, const CodePage& cp) {
  rows_.reserve(static_cast<std::size_t>(file_count_) + paths.size());
  for (const std::string& path : paths) Append(path, cp);
}

void FileList::Append(std::string path, const CodePage& cp) {
  const auto index = static_cast<std::size_t>(file_count_);
  // An empty list already has its one blank row, so the first append reuses that row instead of
  // adding a second one.
  if (index >= rows_.size()) rows_.resize(index + 1);
  Row& row = rows_[index];
  // A long list costs one copy of each path, not two.
  row.shown = cp.ToUnicode(path);
  if (row.shown == path) row.shown.clear();
  row.shown.shrink_to_fit();
  row.path = std::move(path);
  row.time.clear();
  ++file_count_;
}

void FileList::DeleteRow(int row) {
  if (file_count_ == 0 || row < 0 || row >= RowCount()) return;
  for (auto a = static_cast<std::size_t>(row); a + 1 < rows_.size(); ++a) {
    rows_[a].path = std::move(rows_[a + 1].path);
    rows_[a].shown = std::move(rows_[a + 1].shown);
  }
  rows_.back().path.clear();
  rows_.back().shown.clear();
  // The single row of a list that has become empty is kept, cleared, so the grid still has a row
  // to show.
  if (rows_.size() > 1) rows_.pop_back();
  --file_count_;
}

}  // namespace morvex

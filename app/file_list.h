#pragma once

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace morvex {

// The rows of the main window's file grid: the input path and the elapsed time of its
// conversion. The grid always shows at least one row, so an empty list still has one row
// with an empty path. Text is Unicode (UTF-8).
class FileList {
public:
  struct Row {
    std::string path;
    std::string time;
  };

  FileList();

  int FileCount() const { return file_count_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Row& At(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  void SetTime(int row, std::string time);

  // Appends the paths in order. Each passes through the code page first, so what the code
  // page cannot hold is stored as its substitute, just as the converter will see it.
  void AddFiles(const std::vector<std::string>& paths, const CodePage& cp);

  // Removes the path of `row` by moving every later path up one row; the time texts stay
  // at their places, and the last row leaves with its time. Does nothing for an empty list
  // or a row outside the list.
  void DeleteRow(int row);

private:
  std::vector<Row> rows_;
  int file_count_ = 0;
};

}  // namespace morvex

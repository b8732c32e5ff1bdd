#pragma once

#include <string>
#include <vector>

#include "text/codepage.h"

namespace morvex {

// The rows of the main window's file grid: the input path and the elapsed time of its
// conversion. The grid always shows at least one row, so an empty list still has one row
// with an empty path.
//
// A path is kept as code-page bytes, the very bytes the converter gets: on POSIX they are
// the file's name, which need not be valid in any encoding. What the grid shows is those
// bytes decoded through the code page (bytes that do not decode show as U+FFFD), so two
// rows may look alike and still name two files. Shown text and times are UTF-8.
class FileList {
public:
  struct Row {
    std::string path;
    std::string shown;  // empty when the path reads as itself, as most do
    std::string time;
  };

  FileList();

  int FileCount() const { return file_count_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Row& At(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  // What the grid shows of the row's path.
  const std::string& Shown(int row) const;
  void SetTime(int row, std::string time);

  // Appends Unicode (UTF-8) paths in order. Each passes through the code page first, so
  // what the code page cannot hold is stored as its substitute, just as the converter
  // will see it.
  void AddFiles(const std::vector<std::string>& paths, const CodePage& cp);
  // Appends code-page paths in order, byte for byte.
  void AddFileBytes(const std::vector<std::string>& paths, const CodePage& cp);

  // Removes the path of `row` by moving every later path up one row; the time texts stay
  // at their places, and the last row leaves with its time. Does nothing for an empty list
  // or a row outside the list.
  void DeleteRow(int row);

private:
  void Append(std::string path, const CodePage& cp);

  std::vector<Row> rows_;
  int file_count_ = 0;
};

}  // namespace morvex

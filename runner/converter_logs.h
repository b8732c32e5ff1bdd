#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runner/byte_tail.h"
#include "text/codepage.h"

namespace morvex {

class LogFile;

// The folder keeps the logs of this many runs, the ones made last.
inline constexpr int kKeptLogRuns = 50;

// A row's log grows no larger than this, however much its converter writes (unless the
// command line and the line telling how the row ended are that large themselves). The
// output is written as it arrives up to half of this; then only its latest bytes are held,
// as many again, and written when the row ends, after a line telling how many bytes were
// left out between the two.
inline constexpr std::uintmax_t kMaxRowLogBytes = 8U << 20U;

// The converter's output of every row of a run, each in a file of its own in the log
// folder: "<run>_<row>_<input name>.log". The run is "<number>-YYYYMMDD-HHMMSS": its
// number, one more than the highest in the folder and at least six digits, orders the runs
// as they were made whatever the clock said, and the local time at its start is there for
// people. The row is counted from 1. Logs of earlier versions, whose run is the time alone
// ("YYYYMMDD-HHMMSS", maybe with "-N"), count as made before any numbered run. Nothing
// here ever stops a run: a folder that cannot be made or a disk that fills only means less
// is logged.
class ConverterLogs {
public:
  // An empty folder logs nothing. Our own lines in the logs are written in `codePage`, as
  // the command lines are.
  ConverterLogs(std::filesystem::path folder, const CodePage& codePage);
  ~ConverterLogs();
  ConverterLogs(const ConverterLogs&) = delete;
  ConverterLogs& operator=(const ConverterLogs&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // A run starts at `calendarSeconds`: the logs of all but the kKeptLogRuns - 1 earlier
  // runs made last are removed.
  void BeginRun(std::int64_t calendarSeconds);
  // The row's log, begun with the command line (code-page bytes) that runs its converter.
  // Returns its path, or an empty path when it could not be made.
  std::filesystem::path StartRow(int row, const std::filesystem::path& input,
                                 std::string_view commandLine);
  // The converter's output as it arrives.
  void Append(std::string_view bytes);
  // Ends the row's log with what was held back and a last line telling how the row ended.
  void EndRow(std::string_view summary);
  // Whether this run has logged any row.
  bool RunLogged() const { return run_logged_; }

private:
  void Write(std::string_view bytes);

  std::filesystem::path folder_;
  const CodePage& code_page_;
  std::string run_;
  std::unique_ptr<LogFile> row_log_;
  std::uintmax_t row_log_bytes_ = 0;
  // Set once output no longer goes straight to the file.
  bool holding_back_ = false;
  ByteTail held_back_;
  char last_written_ = '\n';
  bool run_logged_ = false;
};

// The run a log file of the folder belongs to, or an empty string when the name is none
// of ours.
std::string LogRunOf(const std::filesystem::path& fileName);

// Removes the logs of all but the `keep` runs in `folder` made last; files that are not
// logs of ours are left alone.
void PruneLogRuns(const std::filesystem::path& folder, int keep);

}  // namespace morvex

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace morvex {

class LogFile;

// The folder keeps the logs of this many runs, the newest.
inline constexpr int kKeptLogRuns = 50;

// The converter's output of every row of a run, each in a file of its own in the log
// folder: "<run>_<row>_<input name>.log", where the run is its local start time
// "YYYYMMDD-HHMMSS" (with "-2", "-3"... for a later run of the same second) and the row is
// counted from 1. Nothing here ever stops a run: a folder that cannot be made or a disk
// that fills only means less is logged.
class ConverterLogs {
public:
  // An empty folder logs nothing.
  explicit ConverterLogs(std::filesystem::path folder);
  ~ConverterLogs();
  ConverterLogs(const ConverterLogs&) = delete;
  ConverterLogs& operator=(const ConverterLogs&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // A run starts at `calendarSeconds`: the logs of all but the newest kKeptLogRuns - 1
  // earlier runs are removed.
  void BeginRun(std::int64_t calendarSeconds);
  // The row's log, begun with the command line (code-page bytes) that runs its converter.
  // Returns its path, or an empty path when it could not be made.
  std::filesystem::path StartRow(int row, const std::filesystem::path& input,
                                 std::string_view commandLine);
  // The converter's output as it arrives.
  void Append(std::string_view bytes);
  // Ends the row's log with a last line telling how the row ended.
  void EndRow(std::string_view summary);
  // Whether this run has logged any row.
  bool RunLogged() const { return run_logged_; }

private:
  std::filesystem::path folder_;
  std::string run_;
  std::unique_ptr<LogFile> row_log_;
  bool run_logged_ = false;
};

// The run a log file of the folder belongs to, or an empty string when the name is none
// of ours.
std::string LogRunOf(const std::filesystem::path& fileName);

// Removes the logs of all but the newest `keep` runs in `folder`; files that are not logs
// of ours are left alone.
void PruneLogRuns(const std::filesystem::path& folder, int keep);

}  // namespace morvex

#include "runner/converter_logs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/local_time.h"
#include "platform/log_file.h"
#include "platform/utf8.h"

namespace morvex {

namespace {

using Native = std::filesystem::path::string_type;
using NativeChar = Native::value_type;

// Room for the run, the row and ".log" within the 255 units a file name may have.
constexpr std::size_t kMaxInputNameUnits = 200;

std::string RunStamp(std::int64_t calendarSeconds) {
  const LocalTime t = LocalTimeOf(calendarSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a name of at most `max` units may end without splitting a character. Byte names
// are walked as UTF-8, a byte that is none standing alone; in UTF-16 a low surrogate must
// not start what is cut off.
template <typename Char>
std::size_t CutPoint(const std::basic_string<Char>& name, std::size_t max) {
  if constexpr (sizeof(Char) == 1) {
    const std::string_view bytes(name);
    std::size_t end = 0;
    while (end < bytes.size()) {
      const std::size_t next = end + Utf8CharacterAt(bytes, end).length;
      if (next > max) break;
      end = next;
    }
    return end;
  } else {
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned>(name[end]) & 0xFC00U) == 0xDC00U) --end;
    return end;
  }
}

Native Shortened(Native name) {
  if (name.size() <= kMaxInputNameUnits) return name;
  name.resize(CutPoint(name, kMaxInputNameUnits));
  return name;
}

std::filesystem::path RowLogName(const std::string& run, int row,
                                 const std::filesystem::path& input, int attempt) {
  char number[16];
  std::snprintf(number, sizeof number, "_%03d_", row + 1);
  Native name = std::filesystem::path(run + number).native();
  name += Shortened(input.filename().native());
  if (attempt > 1) {
    std::string again = "~";
    again += std::to_string(attempt);
    name += std::filesystem::path(again).native();
  }
  name += std::filesystem::path(".log").native();
  return name;
}

}  // namespace

ConverterLogs::ConverterLogs(std::filesystem::path folder) : folder_(std::move(folder)) {}

ConverterLogs::~ConverterLogs() = default;

std::string LogRunOf(const std::filesystem::path& fileName) {
  const Native name = fileName.filename().native();
  const Native suffix = std::filesystem::path(".log").native();
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return {};
  // The run and the row are plain ASCII; the input name after them may be anything.
  std::string head;
  int separators = 0;
  for (const NativeChar c : name) {
    const auto u = static_cast<unsigned>(c);
    if (u == '_' && ++separators == 2) break;
    if (u >= 0x80) return {};
    head += static_cast<char>(u);
  }
  if (separators < 2) return {};
  const std::size_t end = head.find('_');
  const std::string_view run(head.data(), end);
  // "YYYYMMDD-HHMMSS", maybe with "-N".
  if (run.size() < 15 || !IsDigits(run.substr(0, 8)) || run[8] != '-' ||
      !IsDigits(run.substr(9, 6)))
    return {};
  if (run.size() > 15 && (run[15] != '-' || run.size() > 25 || !IsDigits(run.substr(16))))
    return {};
  if (!IsDigits(std::string_view(head).substr(end + 1))) return {};
  return std::string(run);
}

void PruneLogRuns(const std::filesystem::path& folder, int keep) {
  std::error_code error;
  // Runs in the order they started: the stamp is the local time, then the same second's
  // later runs by their number.
  const auto earlier = [](const std::string& a, const std::string& b) {
    const auto number = [](const std::string& run) {
      return run.size() > 16 ? std::stoll(run.substr(16)) : 1LL;
    };
    const int byTime = a.compare(0, 15, b, 0, 15);
    return byTime != 0 ? byTime < 0 : number(a) < number(b);
  };
  std::map<std::string, std::vector<std::filesystem::path>, decltype(earlier)> runs(earlier);
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string run = LogRunOf(it->path().filename());
    std::error_code typeError;
    if (run.empty() || !it->is_regular_file(typeError)) continue;
    runs[run].push_back(it->path());
  }
  int excess = static_cast<int>(runs.size()) - std::max(keep, 0);
  for (auto it = runs.begin(); excess > 0 && it != runs.end(); ++it, --excess) {
    for (const std::filesystem::path& log : it->second) {
      std::error_code ignored;
      std::filesystem::remove(log, ignored);
    }
  }
}

void ConverterLogs::BeginRun(std::int64_t calendarSeconds) {
  row_log_.reset();
  run_logged_ = false;
  run_.clear();
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) return;
  PruneLogRuns(folder_, kKeptLogRuns - 1);
  // A run of the same second, by this program or another, keeps its own name.
  const std::string stamp = RunStamp(calendarSeconds);
  std::vector<std::string> taken;
  for (auto it = std::filesystem::directory_iterator(folder_, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string run = LogRunOf(it->path().filename());
    if (run.compare(0, stamp.size(), stamp) == 0) taken.push_back(run);
  }
  run_ = stamp;
  for (int n = 2; std::find(taken.begin(), taken.end(), run_) != taken.end(); ++n)
    run_ = stamp + "-" + std::to_string(n);
}

std::filesystem::path ConverterLogs::StartRow(int row, const std::filesystem::path& input,
                                              std::string_view commandLine) {
  row_log_.reset();
  if (run_.empty()) return {};
  // Another program may have made the same name meanwhile; ours is then the next free one.
  for (int attempt = 1; attempt <= 9; ++attempt) {
    const std::filesystem::path path = folder_ / RowLogName(run_, row, input, attempt);
    row_log_ = LogFile::CreateNew(path);
    if (row_log_ == nullptr) {
      std::error_code error;
      if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
      return {};
    }
    run_logged_ = true;
    row_log_->Append(commandLine);
    row_log_->Append("\n\n");
    return path;
  }
  return {};
}

void ConverterLogs::Append(std::string_view bytes) {
  if (row_log_ != nullptr) row_log_->Append(bytes);
}

void ConverterLogs::EndRow(std::string_view summary) {
  if (row_log_ == nullptr) return;
  row_log_->Append("\n");
  row_log_->Append(summary);
  row_log_->Append("\n");
  row_log_.reset();
}

}  // namespace morvex

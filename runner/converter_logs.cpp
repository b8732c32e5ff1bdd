#include "runner/converter_logs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/local_time.h"
#include "platform/log_file.h"
#include "platform/log_folder.h"
#include "text/int32_parse.h"
#include "text/unit_cut.h"

namespace morvex {

namespace {

using Native = std::filesystem::path::string_type;
using NativeChar = Native::value_type;

// Room for the run, the row and ".log" within the 255 units a file name may have.
constexpr std::size_t kMaxInputNameUnits = 200;

// A run's number has at least this many digits, so that names sort as the runs were made,
// and at most this many, which any number of runs stays below.
constexpr int kRunNumberDigits = 6;
constexpr std::size_t kMostRunNumberDigits = 19;
constexpr std::size_t kStampSize = 15;  // "YYYYMMDD-HHMMSS"
// An earlier version's "-N" for a later run of the same second.
constexpr std::size_t kMostSameSecondDigits = 9;

// Where bytes of the output were left out of a log.
std::string OmittedBytesText(std::uint64_t count) {
  return "morvex: （中略: " + std::to_string(count) + " バイト）";
}

std::string RunStamp(std::int64_t calendarSeconds) {
  const LocalTime t = LocalTimeOf(calendarSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

bool IsStamp(std::string_view text) {
  return text.size() == kStampSize && IsAsciiDigits(text.substr(0, 8)) && text[8] == '-' &&
         IsAsciiDigits(text.substr(9));
}

// Where a run stands among the runs of the folder.
struct RunPlace {
  bool numbered = false;
  // The run's number; for an earlier version's run, its count within its second (1 for
  // the first).
  std::uint64_t number = 1;
  std::string_view stamp;
};

std::optional<RunPlace> PlaceOfRun(std::string_view run) {
  const std::size_t dash = run.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // "<number>-YYYYMMDD-HHMMSS"
  const std::string_view number = run.substr(0, dash);
  const std::string_view rest = run.substr(dash + 1);
  const std::optional<std::uint64_t> value = ParseUnsignedDigits(number);
  if (value && number.size() >= static_cast<std::size_t>(kRunNumberDigits) &&
      number.size() <= kMostRunNumberDigits && IsStamp(rest)) {
    return RunPlace{true, *value, rest};
  }
  // "YYYYMMDD-HHMMSS", maybe with "-N"
  const std::string_view stamp = run.substr(0, kStampSize);
  if (!IsStamp(stamp)) return std::nullopt;
  if (run.size() == kStampSize) return RunPlace{false, 1, stamp};
  const std::string_view count = run.substr(kStampSize + 1);
  const std::optional<std::uint64_t> same = ParseUnsignedDigits(count);
  if (run[kStampSize] != '-' || count.size() > kMostSameSecondDigits || !same) return std::nullopt;
  return RunPlace{false, *same, stamp};
}

// Earlier versions' runs by their time, then all numbered runs by their number.
bool MadeBefore(const RunPlace& a, const RunPlace& b) {
  if (a.numbered != b.numbered) return b.numbered;
  if (a.numbered) return std::tie(a.number, a.stamp) < std::tie(b.number, b.stamp);
  return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
}

// Byte names are cut as UTF-8 in bytes, UTF-16 names in their units, no character split.
template <typename Char>
std::basic_string<Char> Shortened(std::basic_string<Char> name) {
  if (name.size() <= kMaxInputNameUnits) return name;
  if constexpr (sizeof(Char) == 1) {
    name.resize(CutToUtf8Bytes(name, kMaxInputNameUnits).size());
  } else {
    const std::u16string units(name.begin(), name.end());
    name.resize(CutUtf16ToUnits(units, kMaxInputNameUnits).size());
  }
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

ConverterLogs::ConverterLogs(std::filesystem::path folder, const CodePage& codePage)
    : folder_(std::move(folder)), code_page_(codePage), held_back_(kMaxRowLogBytes / 2) {}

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
  if (!PlaceOfRun(run) || !IsAsciiDigits(std::string_view(head).substr(end + 1))) return {};
  return std::string(run);
}

void PruneLogRuns(const std::filesystem::path& folder, int keep) {
  std::error_code error;
  std::map<std::string, std::vector<std::filesystem::path>> logs;
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string run = LogRunOf(it->path().filename());
    std::error_code typeError;
    if (run.empty() || !it->is_regular_file(typeError)) continue;
    logs[run].push_back(it->path());
  }
  std::vector<std::pair<RunPlace, const std::vector<std::filesystem::path>*>> runs;
  for (const auto& [run, files] : logs) runs.emplace_back(*PlaceOfRun(run), &files);
  std::sort(runs.begin(), runs.end(),
            [](const auto& a, const auto& b) { return MadeBefore(a.first, b.first); });
  const std::size_t excess =
      runs.size() - std::min(runs.size(), static_cast<std::size_t>(std::max(keep, 0)));
  for (std::size_t i = 0; i < excess; ++i) {
    for (const std::filesystem::path& log : *runs[i].second) {
      std::error_code ignored;
      std::filesystem::remove(log, ignored);
    }
  }
}

void ConverterLogs::BeginRun(std::int64_t calendarSeconds) {
  row_log_.reset();
  held_back_.Clear();
  run_logged_ = false;
  run_.clear();
  if (folder_.empty() || !MakeLogFolder(folder_)) return;
  // Pruned before this run has a log, so that it never goes itself.
  PruneLogRuns(folder_, kKeptLogRuns - 1);
  std::uint64_t highest = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(folder_, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string run = LogRunOf(it->path().filename());
    const std::optional<RunPlace> place = PlaceOfRun(run);
    if (place && place->numbered) highest = std::max(highest, place->number);
  }
  char number[32];
  std::snprintf(number, sizeof number, "%0*llu-", kRunNumberDigits,
                static_cast<unsigned long long>(highest + 1));
  run_ = number + RunStamp(calendarSeconds);
}

std::filesystem::path ConverterLogs::StartRow(int row, const std::filesystem::path& input,
                                              std::string_view commandLine) {
  row_log_.reset();
  held_back_.Clear();
  holding_back_ = false;
  row_log_bytes_ = 0;
  last_written_ = '\n';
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
    Write(commandLine);
    Write("\n\n");
    return path;
  }
  return {};
}

void ConverterLogs::Append(std::string_view bytes) {
  if (row_log_ == nullptr) return;
  if (!holding_back_) {
    const std::uintmax_t room = kMaxRowLogBytes / 2 - std::min(row_log_bytes_, kMaxRowLogBytes / 2);
    const std::size_t now = static_cast<std::size_t>(std::min<std::uintmax_t>(room, bytes.size()));
    Write(bytes.substr(0, now));
    bytes.remove_prefix(now);
    holding_back_ = !bytes.empty();
  }
  if (!bytes.empty()) held_back_.Append(bytes);
}

void ConverterLogs::EndRow(std::string_view summary) {
  if (row_log_ == nullptr) return;
  const std::uintmax_t endBytes = summary.size() + 2;
  std::uintmax_t skipped = 0;
  std::uint64_t leftOut = held_back_.Dropped();
  if (leftOut > 0 || row_log_bytes_ + held_back_.Size() + endBytes > kMaxRowLogBytes) {
    // The held-back output gives way to the lines that end the log. The longer the line
    // telling what was left out, the more it has to tell: settled in a step or two.
    const std::uintmax_t lineEnd = last_written_ == '\n' ? 0 : 1;
    std::string omitted;
    std::uintmax_t tried = 0;
    do {
      tried = skipped;
      omitted = code_page_.FromUnicode(OmittedBytesText(leftOut + tried)) + "\n";
      const std::uintmax_t fixed = row_log_bytes_ + lineEnd + omitted.size() + endBytes;
      const std::uintmax_t room = kMaxRowLogBytes - std::min(fixed, kMaxRowLogBytes);
      skipped = held_back_.Size() - std::min<std::uintmax_t>(held_back_.Size(), room);
    } while (skipped != tried);
    leftOut += skipped;
    if (lineEnd > 0) Write("\n");
    Write(omitted);
  }
  const auto [older, newer] = held_back_.Pieces();
  for (std::string_view piece : {older, newer}) {
    const std::size_t skip =
        static_cast<std::size_t>(std::min<std::uintmax_t>(skipped, piece.size()));
    piece.remove_prefix(skip);
    skipped -= skip;
    Write(piece);
  }
  Write("\n");
  Write(summary);
  Write("\n");
  row_log_.reset();
  held_back_.Clear();
  holding_back_ = false;
}

void ConverterLogs::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  row_log_->Append(bytes);
  row_log_bytes_ += bytes.size();
  last_written_ = bytes.back();
}

}  // namespace morvex

#include "runner/journal_folder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/journal_spelling.h"
#include "platform/log_folder.h"
#include "platform/regular_file.h"
#include "presets/temporary_output.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalExtension = ".journal";
constexpr std::string_view kLockExtension = ".lock";
constexpr std::string_view kAsideExtension = ".aside";
// A journal is named "run-<pid>-<n>" after the process that owns it.
constexpr std::string_view kOwnerPrefix = "run-";
// A journal of ten thousand rows of long paths takes a few megabytes.
constexpr std::size_t kLargestJournal = 256u * 1024 * 1024;
constexpr auto kKeptAside = std::chrono::hours(24 * 7);
// More runs of one process than this at one time do not happen.
constexpr int kNameAttempts = 1000;

fs::path WithExtension(fs::path file, std::string_view extension) {
  return file.replace_extension(fs::path(std::string(extension)));
}

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// The journals in `folder`, the latest first.
std::vector<fs::path> JournalsIn(const fs::path& folder) {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() != kJournalExtension) continue;
    std::error_code unknown;
    found.emplace_back(fs::last_write_time(path, unknown), path);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fs::path> journals;
  for (auto& [time, path] : found) journals.push_back(std::move(path));
  return journals;
}

// Whether `name` is a temporary output's, and, when `marked` is given ("<pid>-"), one that
// process named for a row: the mark followed by the row's number.
bool IsTemporaryOutputName(std::string_view name, std::string_view marked) {
  if (!name.starts_with(kTemporaryOutputPrefix)) return false;
  name.remove_prefix(kTemporaryOutputPrefix.size());
  if (marked.empty()) return true;
  return name.starts_with(marked) && name.size() > marked.size() &&
         std::isdigit(static_cast<unsigned char>(name[marked.size()])) != 0;
}

// "run-<pid>" of a journal named "run-<pid>-<n>.journal"; empty for any other name.
std::string OwnerOf(const fs::path& journal) {
  const std::string stem = journal.stem().string();
  const std::size_t last = stem.rfind('-');
  if (!stem.starts_with(kOwnerPrefix) || last == std::string::npos || last <= kOwnerPrefix.size())
    return {};
  const std::string pid = stem.substr(kOwnerPrefix.size(), last - kOwnerPrefix.size());
  if (!std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  return stem.substr(0, last);
}

// Whether a process numbered as `owner` runs a batch now: its number was given again.
bool OwnerLives(const InterruptedRun& run, const std::string& owner) {
  std::error_code error;
  for (fs::directory_iterator it(run.file.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() != kLockExtension || path.stem() == run.file.stem()) continue;
    if (!path.stem().string().starts_with(owner + '-')) continue;
    if (!OwnerLock::TryTake(path)) return true;
  }
  return false;
}

void MoveAside(const fs::path& journal) {
  const fs::path aside = WithExtension(journal, kAsideExtension);
  std::error_code error;
  fs::rename(journal, aside, error);
  // Kept a week from now, not from when the run was last written.
  if (!error) fs::last_write_time(aside, fs::file_time_type::clock::now(), error);
}

}  // namespace

OwnedJournal::OwnedJournal(std::unique_ptr<OwnerLock> lock, fs::path file, RunJournal start,
                           JournalDisk& disk)
    : lock_(std::move(lock)),
      file_(std::move(file)),
      // Once the run is over and its journal gone, nothing is left to own.
      writer_(std::make_unique<JournalWriter>(file_, std::move(start), disk,
                                              [this] { lock_.reset(); })) {}

OwnedJournal::~OwnedJournal() {
  writer_.reset();
}

std::unique_ptr<OwnedJournal> OwnedJournal::Begin(const fs::path& folder, std::int64_t pid,
                                                  RunJournal start, JournalDisk& disk) {
  if (folder.empty() || !MakeLogFolder(folder)) return nullptr;
  const std::string owner = std::string(kOwnerPrefix) + std::to_string(pid);
  for (int number = 1; number <= kNameAttempts; ++number) {
    const fs::path stem = folder / (owner + '-' + std::to_string(number));
    const fs::path file = WithExtension(stem, kJournalExtension);
    std::error_code error;
    // A journal of a run that was interrupted keeps its name until it is offered.
    if (fs::exists(fs::symlink_status(file, error))) continue;
    std::unique_ptr<OwnerLock> lock = OwnerLock::TryTake(WithExtension(stem, kLockExtension));
    if (!lock || fs::exists(fs::symlink_status(file, error))) continue;
    return std::unique_ptr<OwnedJournal>(
        new OwnedJournal(std::move(lock), file, std::move(start), disk));
  }
  return nullptr;
}

std::optional<InterruptedRun> TakeInterruptedRun(const fs::path& folder) {
  for (const fs::path& file : JournalsIn(folder)) {
    if (!IsRegularFile(file)) continue;
    // Held while its process lives; and by another process that is offering it now.
    std::unique_ptr<OwnerLock> lock = OwnerLock::TryTake(WithExtension(file, kLockExtension));
    if (!lock || !IsRegularFile(file)) continue;
    const RegularFile read = ReadRegularFile(file, kLargestJournal);
    if (read.status != RegularFileStatus::Read) continue;
    ParsedJournal parsed = ParseJournal(read.bytes);
    switch (parsed.reading) {
      case JournalReading::Read:
        return InterruptedRun{std::move(lock), file, std::move(parsed.journal)};
      case JournalReading::Damaged:
        MoveAside(file);
        break;
      case JournalReading::Newer:
        break;
    }
  }
  return std::nullopt;
}

void SetAside(InterruptedRun& run) {
  MoveAside(run.file);
  run.lock.reset();
}

void Forget(InterruptedRun& run) {
  std::error_code ignored;
  fs::remove(run.file, ignored);
  run.lock.reset();
}

void TidyJournalFolder(const fs::path& folder) {
  if (folder.empty()) return;
  const auto oldest = fs::file_time_type::clock::now() - kKeptAside;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code unknown;
    if (path.extension() == kLockExtension &&
        !fs::exists(fs::symlink_status(WithExtension(path, kJournalExtension), unknown))) {
      // A process that ended before its run's journal was first written: taking the lock
      // proves it gone, and letting go of it removes the file.
      OwnerLock::TryTake(path);
      continue;
    }
    if (path.extension() != kAsideExtension || !IsRegularFile(path)) continue;
    if (fs::last_write_time(path, unknown) < oldest && !unknown) fs::remove(path, unknown);
  }
  RemoveStaleTemporariesFor(folder / "journal");
}

void RemoveTemporaryOutputs(const InterruptedRun& run) {
  for (const JournalRow& row : run.journal.rows) {
    if (row.state != JournalRowState::Converting || row.file.empty()) continue;
    const fs::path temporary = FromJournalSpelling(row.file);
    if (!IsTemporaryOutputName(JournalSpelling(temporary.filename()), {}) ||
        !IsRegularFile(temporary))
      continue;
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
  const std::string owner = OwnerOf(run.file);
  if (owner.empty() || run.journal.heading.folder.empty() || OwnerLives(run, owner)) return;
  const std::string marked = owner.substr(kOwnerPrefix.size()) + '-';
  std::error_code error;
  const fs::path folder = FromJournalSpelling(run.journal.heading.folder);
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (!IsTemporaryOutputName(JournalSpelling(path.filename()), marked) || !IsRegularFile(path))
      continue;
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

}  // namespace morvex

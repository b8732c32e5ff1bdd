#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "runner/run_journal.h"

namespace morvex {

// What the journal's writer does to the disk.
class JournalDisk {
public:
  virtual ~JournalDisk() = default;
  // Replaces `file` with the text of `journal`, whole, so that a failure leaves it as it
  // was.
  virtual bool Replace(const std::filesystem::path& file, const RunJournal& journal) = 0;
  // Appends to `file` and waits until the bytes are on disk; a failure may leave part of
  // them.
  virtual bool Append(const std::filesystem::path& file, std::string_view bytes) = 0;
  virtual void Remove(const std::filesystem::path& file) = 0;
};

// The system's disk.
JournalDisk& SystemJournalDisk();

// Keeps a run's journal file up to date on a thread of its own, so that the window never
// waits for the disk: a sync may take long while a converter writes a large file. The run
// as it starts is written whole, in pieces, and let go of; each change is then appended and
// synced. A write that fails (a full disk) leaves the last good state readable and is made
// again with the next change, after a line end that closes whatever part of it got written.
class JournalWriter {
public:
  // `removed` (may be empty) is called on the writer's thread once Finish has removed the
  // file.
  JournalWriter(std::filesystem::path file, RunJournal start, JournalDisk& disk,
                std::function<void()> removed = {});
  // Writes what is still to be written, then stops.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void Change(JournalChange change);
  // The run is over: its journal is removed, and later changes are ignored.
  void Finish();
  // Waits until everything given so far has been written, or has failed to be.
  void Flush();

private:
  void Work();
  void Write(std::deque<JournalChange> changes);

  const std::filesystem::path file_;
  JournalDisk& disk_;
  std::function<void()> removed_;
  // The thread's own: the run until it is written, and the changes not yet written.
  std::optional<RunJournal> start_;
  std::string unwritten_;
  bool cut_short_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::deque<JournalChange> pending_;
  std::uint64_t given_ = 0;
  std::uint64_t done_ = 0;
  bool finish_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace morvex

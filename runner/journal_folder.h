#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/owner_lock.h"
#include "runner/journal_writer.h"
#include "runner/run_journal.h"

namespace morvex {

// The journal of a run of this process, from the start of the run to its end. Its lock tells
// every other process that the run is alive; the system lets go of it when the process
// ends, however it ends, and the journal is then an interrupted run's.
class OwnedJournal {
public:
  // Begins a journal for the run `start` of process `pid` in `folder`, made when missing
  // (the user's alone), named "run-<pid>-<n>.journal". Null when no journal can be kept
  // there: the run goes on without one.
  static std::unique_ptr<OwnedJournal> Begin(const std::filesystem::path& folder, std::int64_t pid,
                                             RunJournal start,
                                             JournalDisk& disk = SystemJournalDisk());
  // Writes what is still to be written; the journal stays unless the run was finished.
  ~OwnedJournal();

  void Change(JournalChange change) { writer_->Change(std::move(change)); }
  // The run ended in a way the program lived through: its journal goes.
  void Finish() { writer_->Finish(); }
  void Flush() { writer_->Flush(); }
  const std::filesystem::path& File() const { return file_; }

private:
  OwnedJournal(std::unique_ptr<OwnerLock> lock, std::filesystem::path file, RunJournal start,
               JournalDisk& disk);

  // The lock goes once the journal is removed (on the writer's thread), or last, once it is
  // written.
  std::unique_ptr<OwnerLock> lock_;
  std::filesystem::path file_;
  std::unique_ptr<JournalWriter> writer_;
};

// A run whose process ended before the run did, taken by this process so that no other
// offers it too.
struct InterruptedRun {
  std::unique_ptr<OwnerLock> lock;
  std::filesystem::path file;
  RunJournal journal;
};

// The latest journal in `folder` whose process is gone. A journal that cannot be read as one
// (cut short, binary, empty) is set aside as SetAside does; one written by a later version
// is left for that version; a link, a pipe or a file that cannot be read is left alone.
std::optional<InterruptedRun> TakeInterruptedRun(const std::filesystem::path& folder);

// The user declined the run: it is kept aside, never offered again, and removed by
// TidyJournalFolder a week later.
void SetAside(InterruptedRun& run);
// The run is taken back or needs nothing more: its journal goes.
void Forget(InterruptedRun& run);

// Removes what was set aside more than a week ago, and what unfinished writes left.
void TidyJournalFolder(const std::filesystem::path& folder);

// Removes the temporary outputs the run's converters were writing when it was interrupted:
// only regular files of our own name, those the journal records and, in the run's output
// folder, those its process named (".morvex-output-<pid>-<row>…") whose names the journal
// had not heard yet; these only while no live run of another process with the same
// number holds a lock.
void RemoveTemporaryOutputs(const InterruptedRun& run);

}  // namespace morvex

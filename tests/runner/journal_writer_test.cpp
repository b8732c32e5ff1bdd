/*
 * Drives JournalWriter against MemoryDisk, an in-memory JournalDisk whose full flag makes writes
 * fail, and after each Flush checks that ParseJournal on the disk's text gives the journal Apply
 * builds from the same changes. The replacement counter shows that the whole file is written once
 * and later changes are appended. After failed writes the file still parses to the last state
 * written, and the next Flush with room brings it up to date. Finish removes the file; destruction
 * without Finish keeps it.
 */
#include "runner/journal_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

namespace morvex {
namespace {

// A disk in memory that fails when told to, as a full one does: a failed append leaves half
// of its bytes, a failed replacement leaves the file as it was.
class MemoryDisk : public JournalDisk {
public:
  // Writes the whole text, or when full fails and leaves any earlier file untouched.
  bool Replace(const std::filesystem::path& file, const RunJournal& journal) override {
    const std::lock_guard lock(mutex_);
    ++replacements;
    if (full) return false;
    files[file.string()] = JournalText(journal);
    return true;
  }
  // Only adds to a file that exists; when full, half the bytes land before the failure, leaving a
  // torn tail for the parser to meet.
  bool Append(const std::filesystem::path& file, std::string_view bytes) override {
    const std::lock_guard lock(mutex_);
    ++appends;
    auto found = files.find(file.string());
    if (found == files.end()) return false;
    if (full) {
      found->second += bytes.substr(0, bytes.size() / 2);
      return false;
    }
    found->second += bytes;
    return true;
  }
  void Remove(const std::filesystem::path& file) override {
    const std::lock_guard lock(mutex_);
    files.erase(file.string());
  }
  // A missing file reads as empty text.
  std::string Text(const std::string& file) {
    const std::lock_guard lock(mutex_);
    return files.count(file) != 0 ? files[file] : std::string();
  }

  std::map<std::string, std::string> files;
  bool full = false;
  int replacements = 0;
  int appends = 0;

private:
  // Serializes each call on the disk; the public fields are read by the tests directly.
  std::mutex mutex_;
};

RunJournal Rows(int count) {
  RunJournal journal;
  journal.heading.folder = "/out";
  for (int row = 0; row < count; ++row)
    journal.rows.push_back({"/in/" + std::to_string(row) + ".avi", JournalRowState::Waiting, ""});
  return journal;
}

TEST(JournalWriter, KeepsTheFileAsTheRunStandsAndRemovesItAtTheEnd) {
  MemoryDisk disk;
  RunJournal expected = Rows(3);
  JournalWriter writer("j", expected, disk);
  writer.Flush();
  EXPECT_EQ(ParseJournal(disk.Text("j")).journal, expected);

  const JournalChange changes[] = {
      JournalChange::SetState(0, JournalRowState::Converting, "/out/.morvex-output-1-1-0.mp4"),
      JournalChange::SetState(0, JournalRowState::Converted, "/out/0.mp4"),
      JournalChange::AddRow(3, "/in/late.avi"),
      JournalChange::SetState(1, JournalRowState::Failed),
  };
  for (const JournalChange& change : changes) {
    writer.Change(change);
    Apply(expected, change);
    writer.Flush();
    EXPECT_EQ(ParseJournal(disk.Text("j")).journal, expected);
  }
  // Four changes, each flushed, and still one replacement: every change after the first Flush was
  // appended.
  EXPECT_EQ(disk.replacements, 1);
  writer.Finish();
  // After Finish the file is gone, and later changes do not bring it back.
  writer.Change(JournalChange::SetState(2, JournalRowState::Failed));
  writer.Flush();
  EXPECT_EQ(disk.files.count("j"), 0u);
}

TEST(JournalWriter, AFullDiskLeavesTheLastGoodStateAndTheFirstWriteWithRoomMendsIt) {
  MemoryDisk disk;
  RunJournal expected = Rows(2);
  JournalWriter writer("j", expected, disk);
  const JournalChange first = JournalChange::SetState(0, JournalRowState::Converted, "/out/0.mp4");
  writer.Change(first);
  Apply(expected, first);
  writer.Flush();
  const RunJournal lastGood = expected;

  disk.full = true;
  const JournalChange lost[] = {
      JournalChange::SetState(1, JournalRowState::Converting, "/out/t"),
      JournalChange::SetState(1, JournalRowState::Failed),
  };
  for (const JournalChange& change : lost) {
    writer.Change(change);
    Apply(expected, change);
    writer.Flush();
    // The half-appended bytes of each failed write must not alter what parses.
    EXPECT_EQ(ParseJournal(disk.Text("j")).journal, lastGood);
  }

  disk.full = false;
  const JournalChange later = JournalChange::AddRow(2, "/in/late.avi");
  writer.Change(later);
  Apply(expected, later);
  writer.Flush();
  // This first Flush with room carries the two lost changes as well as the new row.
  EXPECT_EQ(ParseJournal(disk.Text("j")).journal, expected);
}

TEST(JournalWriter, ARunStartedOnAFullDiskIsWrittenOnceThereIsRoom) {
  MemoryDisk disk;
  disk.full = true;
  RunJournal expected = Rows(2);
  JournalWriter writer("j", expected, disk);
  const JournalChange first = JournalChange::SetState(0, JournalRowState::Converting, "/out/t");
  writer.Change(first);
  Apply(expected, first);
  writer.Flush();
  // Replace failed and Append needs an existing file, so no file exists yet.
  EXPECT_EQ(disk.files.count("j"), 0u);

  disk.full = false;
  const JournalChange second = JournalChange::SetState(0, JournalRowState::Converted, "/out/0.mp4");
  writer.Change(second);
  Apply(expected, second);
  writer.Flush();
  EXPECT_EQ(ParseJournal(disk.Text("j")).journal, expected);
}

TEST(JournalWriter, ALongRunIsWrittenWholeOnceAndItsChangesAppended) {
  MemoryDisk disk;
  constexpr int kRows = 2000;
  RunJournal expected = Rows(kRows);
  {
    JournalWriter writer("j", expected, disk);
    for (int row = 0; row < kRows; ++row) {
      const std::string name = "/out/" + std::to_string(row);
      for (const JournalChange& change :
           {JournalChange::SetState(row, JournalRowState::Converting, name + ".tmp"),
            JournalChange::SetState(row, JournalRowState::Converted, name + ".mp4")}) {
        writer.Change(change);
        Apply(expected, change);
        writer.Flush();
      }
    }
    // Destroyed unfinished, as when the program is killed: the journal stays, whole.
  }
  EXPECT_EQ(ParseJournal(disk.Text("j")).journal, expected);
  // 2000 rows times two changes makes 4000 flushes, with one whole write among them.
  EXPECT_EQ(disk.replacements, 1);
}

}  // namespace
}  // namespace morvex

/*
 * Exercises the folder of run journals. OwnedJournal::Begin creates and holds a run's journal
 * file, and TakeInterruptedRun hands out one journal whose run no longer holds it, newest first,
 * for the caller to pass to Forget, SetAside or RemoveTemporaryOutputs. A taken journal is not
 * offered again while its InterruptedRun lives, and .aside files are not offered at all. Journals
 * that do not read are set aside, while links, pipes and journals of a later kind are left
 * untouched.
 */
#include "runner/journal_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/journal_spelling.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// One converted row and one waiting row; tests tell runs apart by the first row's input.
RunJournal TwoRows(const std::string& first) {
  RunJournal journal;
  journal.heading.folder = "/out";
  journal.rows = {{first, JournalRowState::Converted, "/out/a.mp4"},
                  {"/in/b.avi", JournalRowState::Waiting, ""}};
  return journal;
}

// Sorted, so a test can compare the folder's contents as one vector whatever order the directory
// lists them in.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A journal left by a process that is gone.
fs::path Interrupted(const fs::path& folder, const RunJournal& journal, std::int64_t pid) {
  // The OwnedJournal is dropped without Finish when this returns, which leaves its flushed file
  // behind as a killed run would; the path is read while it is still owned.
  std::unique_ptr<OwnedJournal> owned = OwnedJournal::Begin(folder, pid, journal);
  EXPECT_TRUE(owned);
  owned->Flush();
  return owned->File();
}

TEST(JournalFolder, ALiveRunIsNeverTakenAndAnEndedOneLeavesNothing) {
  ScratchFolder scratch;
  // Neither level exists yet, so Begin must create both; on POSIX the check below expects
  // owner-only access (0700).
  const fs::path folder = scratch.Path() / "state" / "journal";
  RunJournal journal = TwoRows("/in/a.avi");
  std::unique_ptr<OwnedJournal> owned = OwnedJournal::Begin(folder, 1, journal);
  ASSERT_TRUE(owned);
  owned->Flush();
  EXPECT_EQ(ParseJournal(ReadFileBytes(owned->File())).journal, journal);
  // A journal whose run is still alive is not offered, even though its file reads.
  EXPECT_FALSE(TakeInterruptedRun(folder));

  owned->Finish();
  owned.reset();
  EXPECT_TRUE(Names(folder).empty());
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif
}

TEST(JournalFolder, AnInterruptedRunIsOfferedOnceAndTheLatestFirst) {
  ScratchFolder scratch;
  const fs::path older = Interrupted(scratch.Path(), TwoRows("/in/older.avi"), 1);
  // Pushed an hour back by write time, so newest-first order shows although both were written
  // moments apart.
  fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(1));
  Interrupted(scratch.Path(), TwoRows("/in/newer.avi"), 2);

  std::optional<InterruptedRun> taken = TakeInterruptedRun(scratch.Path());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->journal.rows[0].input, "/in/newer.avi");
  // A second program started at the same time meets the same journal already taken.
  std::optional<InterruptedRun> second = TakeInterruptedRun(scratch.Path());
  // While the first InterruptedRun is held, its journal is skipped and the older one is offered; a
  // third call finds none.
  ASSERT_TRUE(second);
  EXPECT_EQ(second->journal.rows[0].input, "/in/older.avi");
  EXPECT_FALSE(TakeInterruptedRun(scratch.Path()));

  // Forget removes the newer journal; SetAside renames the older one, keeping pid 1 in its name,
  // and it is then not offered.
  Forget(*taken);
  SetAside(*second);
  EXPECT_FALSE(TakeInterruptedRun(scratch.Path()));
  EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"run-1-1.aside"});
}

TEST(JournalFolder, WhatWasSetAsideIsKeptAWeek) {
  ScratchFolder scratch;
  for (const std::int64_t pid : {1, 2}) {
    Interrupted(scratch.Path(), TwoRows("/in/a.avi"), pid);
    std::optional<InterruptedRun> taken = TakeInterruptedRun(scratch.Path());
    ASSERT_TRUE(taken);
    SetAside(*taken);
  }
  // Eight days back is past a week; run-2-1.aside, just written, stays.
  fs::last_write_time(scratch.Path() / "run-1-1.aside",
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  TidyJournalFolder(scratch.Path());
  EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"run-2-1.aside"});
}

TEST(JournalFolder, AJournalThatDoesNotReadIsSetAsideAndALaterOnesIsLeft) {
  ScratchFolder scratch;
  const std::string whole = JournalText(TwoRows("/in/a.avi"));
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"empty.journal", ""},
      {"binary.journal", std::string("\0\xff\x13\n\x80", 5)},
      {"truncated.journal", whole.substr(0, whole.size() / 2)},
  };
  for (const auto& d : damaged) WriteFileBytes(scratch.Path() / d.name, d.bytes);
  // Its heading is not one the reader takes, so it is neither offered nor set aside, and its bytes
  // stay as they were.
  WriteFileBytes(scratch.Path() / "later.journal", "morvex-journal 9\nrows of a later kind\n");

  EXPECT_FALSE(TakeInterruptedRun(scratch.Path()));
  EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"binary.aside", "empty.aside",
                                                             "later.journal", "truncated.aside"}));
  EXPECT_EQ(ReadFileBytes(scratch.Path() / "later.journal"),
            "morvex-journal 9\nrows of a later kind\n");
}

TEST(JournalFolder, ALinkOrAPipeNamedAsAJournalIsLeftAlone) {
  ScratchFolder scratch;
  const fs::path elsewhere = scratch.Path() / "elsewhere";
  fs::create_directory(elsewhere);
  const std::string whole = JournalText(TwoRows("/in/a.avi"));
  WriteFileBytes(elsewhere / "someone.txt", whole);
  const fs::path folder = scratch.Path() / "journal";
  fs::create_directory(folder);
  if (!MakeSymbolicLink(elsewhere / "someone.txt", folder / "link.journal"))
    GTEST_SKIP() << "no symbolic links here";
#ifndef _WIN32
  // Opening a FIFO for reading blocks until a writer appears, so reading this one as a journal
  // would hang the test.
  ASSERT_EQ(mkfifo((folder / "pipe.journal").c_str(), 0600), 0);
#endif
  EXPECT_FALSE(TakeInterruptedRun(folder));
  // The valid journal text the link points at is not read as a run, moved or rewritten.
  EXPECT_EQ(ReadFileBytes(elsewhere / "someone.txt"), whole);
  EXPECT_TRUE(fs::is_symlink(folder / "link.journal"));
}

// What the interrupted run's converters were writing goes; nothing else, whatever its name.
TEST(JournalFolder, OnlyTheInterruptedRunsTemporaryOutputsAreRemoved) {
  ScratchFolder scratch;
  const fs::path out = scratch.Path() / "out";
  const fs::path journals = scratch.Path() / "journal";
  fs::create_directories(out);
  const auto spelled = [&](const char* name) { return JournalSpelling(out / name); };
  for (const char* name :
       {".morvex-output-9-1-a.mp4", ".morvex-output-9-2-b.mp4", ".morvex-output-9-4-2-d.mp4",
        ".morvex-output-90-1-other.mp4", ".morvex-output-9-x.mp4", ".morvex-outputs-c.mp4",
        "mine.mp4", "target.mp4"})
    WriteFileBytes(out / name, "partial");
  const bool linked = MakeSymbolicLink(out / "target.mp4", out / ".morvex-output-9-3-l.mp4");

  RunJournal journal;
  journal.heading.folder = JournalSpelling(out);
  journal.rows = {
      {"/in/a.avi", JournalRowState::Converting, spelled(".morvex-output-9-1-a.mp4")},
      // Written only by a hand that is not ours: no row converting would name it.
      {"/in/m.avi", JournalRowState::Converting, spelled("mine.mp4")},
      {"/in/l.avi", JournalRowState::Converting, spelled(".morvex-output-9-3-l.mp4")},
      // Killed before the journal heard the names of these two.
      {"/in/b.avi", JournalRowState::Waiting, ""},
      {"/in/d.avi", JournalRowState::Waiting, ""},
  };
  {
    // Another live run of a process that got the same number later.
    std::unique_ptr<OwnedJournal> reused = OwnedJournal::Begin(journals, 9, {});
    ASSERT_TRUE(reused);
    // A second journal under the same pid 9, dropped unfinished, is the one found while the empty
    // live one is still held.
    OwnedJournal::Begin(journals, 9, journal)->Flush();
    std::optional<InterruptedRun> taken = TakeInterruptedRun(journals);
    ASSERT_TRUE(taken);
    RemoveTemporaryOutputs(*taken);
    EXPECT_FALSE(fs::exists(out / ".morvex-output-9-1-a.mp4"));
    // The names alone do not tell whose they are while that run lives.
    EXPECT_TRUE(fs::exists(out / ".morvex-output-9-2-b.mp4"));
    reused->Finish();
  }
  // Offered again: the InterruptedRun taken above was dropped with its block without Forget or
  // SetAside, and the live run's Finish removed its own journal.
  std::optional<InterruptedRun> taken = TakeInterruptedRun(journals);
  ASSERT_TRUE(taken);
  RemoveTemporaryOutputs(*taken);
  // With no live pid 9 run, files named .morvex-output-9- followed by a number and a dash go too,
  // though no row names them.
  EXPECT_FALSE(fs::exists(out / ".morvex-output-9-2-b.mp4"));
  EXPECT_FALSE(fs::exists(out / ".morvex-output-9-4-2-d.mp4"));
  // Kept: another pid (90), no number after the pid, a different prefix, a row-named file without
  // the temporary prefix, and the link's target.
  for (const char* kept : {".morvex-output-90-1-other.mp4", ".morvex-output-9-x.mp4",
                           ".morvex-outputs-c.mp4", "mine.mp4", "target.mp4"})
    EXPECT_EQ(ReadFileBytes(out / kept), "partial") << kept;
  if (linked) {
    EXPECT_TRUE(fs::is_symlink(out / ".morvex-output-9-3-l.mp4"));
  }
}

}  // namespace
}  // namespace morvex

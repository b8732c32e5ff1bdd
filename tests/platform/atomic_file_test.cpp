#include "platform/atomic_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_size_limit.h"
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace morvex {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  ScratchFolder scratch_;
  const fs::path folder_ = scratch_.Path();
};

TEST_F(AtomicFileTest, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
  const fs::path target = folder_ / "morvex.ini";
  ASSERT_TRUE(WriteFileAtomically(target, std::string(100000, 'a')));
  ASSERT_TRUE(WriteFileAtomically(target, "short\r\n"));
  EXPECT_EQ(Read(target), "short\r\n");
  EXPECT_EQ(EntryCount(), 1u);
}

// Two saves of one file at once each write a temporary file of their own, and a file that
// merely has the name a temporary file might have is nobody's debris.
TEST_F(AtomicFileTest, WritersAtOnceNeitherShareNorTakeOthersFiles) {
  const fs::path target = folder_ / "morvex.ini";
  std::ofstream(folder_ / "morvex.ini.tmp", std::ios::binary) << "unrelated";
  AtomicFileWriter first(target, FileMode::Normal);
  AtomicFileWriter second(target, FileMode::Normal);
  ASSERT_TRUE(first.Write("first"));
  ASSERT_TRUE(second.Write("second"));
  EXPECT_EQ(EntryCount(), 3u);

  // A write in progress keeps its temporary file through another program's clean-up.
  RemoveStaleTemporariesFor(target);
  EXPECT_EQ(EntryCount(), 3u);

  EXPECT_TRUE(first.Commit());
  EXPECT_EQ(Read(target), "first");
  EXPECT_TRUE(second.Commit());
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Names(), (std::set<std::string>{"morvex.ini", "morvex.ini.tmp"}));
  EXPECT_EQ(Read(folder_ / "morvex.ini.tmp"), "unrelated");
}

TEST_F(AtomicFileTest, AFailureLeavesTheOldFileUntouched) {
  const fs::path target = folder_ / "old.bat";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  EXPECT_FALSE(WriteFileAtomically(folder_ / "missing" / "x.bat", "new"));
  EXPECT_EQ(Read(target), "old");
#ifndef _WIN32
  // A folder that takes no new files: the temporary file cannot be made beside the target.
  // Root ignores permission bits, so the case is only meaningful for other users.
  if (::geteuid() != 0) {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(Read(target), "old");
  }
#endif
}

// Permissions, size limits, links, named pipes and killed writers are POSIX matters.
#ifndef _WIN32

TEST_F(AtomicFileTest, KeepsPermissionsAndAddsExecuteBitsOnRequest) {
  const fs::path target = folder_ / "convert.sh";
  ASSERT_TRUE(WriteFileAtomically(target, "#!/bin/sh\n", FileMode::Executable));
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

  const fs::path kept = folder_ / "kept.ini";
  ASSERT_TRUE(WriteFileAtomically(kept, "x"));
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(kept, "y"));
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, AWriteCutShortKeepsTheOldFile) {
  // A file-size limit makes the write fail half way, as a full disk would.
  const fs::path target = folder_ / "morvex.ini";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  bool written = true;
  {
    const FileSizeLimit limit(16);
    ASSERT_TRUE(limit.Set());
    written = WriteFileAtomically(target, std::string(4096, 'n'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, SavesATargetWhoseNameHasTheLongestLengthAllowed) {
  const std::string name = std::string(251, 'n') + ".sh";
  ASSERT_EQ(name.size(), 254u);
  for (const std::string& longest : {name + "x", std::string(255, 'b')}) {
    const fs::path target = folder_ / longest;
    ASSERT_TRUE(WriteFileAtomically(target, "#!/bin/sh\n", FileMode::Executable)) << longest;
    EXPECT_EQ(Read(target), "#!/bin/sh\n");
  }
  EXPECT_EQ(EntryCount(), 2u);
}

// A link stays a link; the file at the end of its chain is renewed, keeping its permissions.
TEST_F(AtomicFileTest, WritesThroughSymbolicLinks) {
  const fs::path real_folder = folder_ / "real";
  fs::create_directories(real_folder);
  const struct {
    std::string name;
    fs::path link_to;  // from the link's folder when relative
    fs::path reaches;
  } cases[] = {
      {"absolute", real_folder / "a.ini", real_folder / "a.ini"},
      {"relative", fs::path("real") / "b.ini", real_folder / "b.ini"},
      {"dotdot", fs::path("..") / fs::path(folder_.filename()) / "real" / "c.ini",
       real_folder / "c.ini"},
      {"dangling", real_folder / "new.ini", real_folder / "new.ini"},
  };
  for (const auto& c : cases) {
    if (c.name != "dangling") {
      std::ofstream(c.reaches, std::ios::binary) << "old";
      fs::permissions(c.reaches, fs::perms::owner_read | fs::perms::owner_write);
    }
    const fs::path link = folder_ / (c.name + ".ini");
    fs::create_symlink(c.link_to, link);
    ASSERT_TRUE(WriteFileAtomically(link, "new")) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(fs::read_symlink(link), c.link_to) << c.name;
    EXPECT_EQ(Read(c.reaches), "new") << c.name;
    if (c.name != "dangling") {
      EXPECT_EQ(fs::status(c.reaches).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << c.name;
    }
  }
  // A chain of links ends at one file; a loop reaches none.
  fs::create_symlink("absolute.ini", folder_ / "chain.ini");
  ASSERT_TRUE(WriteFileAtomically(folder_ / "chain.ini", "through two links"));
  EXPECT_EQ(Read(real_folder / "a.ini"), "through two links");
  fs::create_symlink("loop2", folder_ / "loop1");
  fs::create_symlink("loop1", folder_ / "loop2");
  EXPECT_FALSE(WriteFileAtomically(folder_ / "loop1", "x"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop1"));

  std::set<std::string> expected = {"real", "chain.ini", "loop1", "loop2"};
  for (const auto& c : cases) expected.insert(c.name + ".ini");
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(real_folder), {})), 4u);
}

// Only files that are certainly debris of our own writes go: the exact name form, a
// regular file, and no writer holding it.
TEST_F(AtomicFileTest, RemovesOnlyItsOwnStaleTemporaries) {
  const fs::path target = folder_ / "morvex.ini";
  std::ofstream(target) << "kept";
  const auto write = [this](const std::string& name) { std::ofstream(folder_ / name) << "debris"; };
  for (const char* stale : {".morvex-a1B2c3.tmp", ".morvex-XXXXXX.tmp", ".morvex-000000.tmp"}) {
    write(stale);
  }
  const std::set<std::string> others = {
      ".morvex-a1B2c.tmp",    // one character short
      ".morvex-a1B2c3d.tmp",  // one too many
      ".morvex-a1_2c3.tmp",   // not a letter or digit
      ".other-a1B2c3.tmp",   ".morvex-a1B2c3.tmp~", "morvex-a1B2c3.tmp", ".morvex-a1B2c3.ini",
      "morvex.ini.a1B2c3",  // the name of the former temporary files: not ours to judge
  };
  for (const std::string& other : others) write(other);
  fs::create_directory(folder_ / ".morvex-folder.tmp");
  ASSERT_EQ(::mkfifo((folder_ / ".morvex-fifo00.tmp").c_str(), 0600), 0);
  fs::create_symlink(target, folder_ / ".morvex-link00.tmp");
  // Held by another open description, as a writer in another program holds its file.
  write(".morvex-held00.tmp");
  const int held = ::open((folder_ / ".morvex-held00.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  RemoveStaleTemporariesFor(target);
  std::set<std::string> expected = others;
  expected.insert({"morvex.ini", ".morvex-folder.tmp", ".morvex-fifo00.tmp", ".morvex-link00.tmp",
                   ".morvex-held00.tmp"});
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Read(target), "kept");

  ::close(held);
  RemoveStaleTemporariesFor(target);
  expected.erase(".morvex-held00.tmp");
  EXPECT_EQ(Names(), expected);
}

// A program killed in the middle of a write: its temporary file is left behind, the old
// file is whole, and the debris goes at the next clean-up, not before the writer is gone.
TEST_F(AtomicFileTest, AKilledWriteLeavesTheOldFileAndDebrisThatIsRemovedLater) {
  const fs::path link = folder_ / "morvex.ini";
  const fs::path target = folder_ / "data" / "settings.ini";
  fs::create_directories(target.parent_path());
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  fs::create_symlink(target, link);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    AtomicFileWriter writer(link, FileMode::Normal);
    const bool written = writer.Write(std::string(100000, 'n'));
    const char report = written ? 'w' : 'f';
    if (::write(ready[1], &report, 1) != 1) ::_exit(1);
    for (;;) ::pause();  // killed here, before Commit
  }
  ::close(ready[1]);
  char report = 0;
  ASSERT_EQ(::read(ready[0], &report, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(report, 'w');

  // The temporary file is beside the link's target, not beside the link.
  std::set<std::string> debris;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    if (entry.path() != target) debris.insert(entry.path().filename().string());
  }
  ASSERT_EQ(debris.size(), 1u);
  const std::string temporary = *debris.begin();
  EXPECT_EQ(temporary.size(), 18u);
  EXPECT_TRUE(temporary.starts_with(".morvex-") && temporary.ends_with(".tmp")) << temporary;

  RemoveStaleTemporariesFor(link);  // the writer is still running
  EXPECT_TRUE(fs::exists(target.parent_path() / temporary));

  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(Read(target), "old");
  EXPECT_TRUE(fs::is_symlink(link));
  RemoveStaleTemporariesFor(link);
  EXPECT_FALSE(fs::exists(target.parent_path() / temporary));
  EXPECT_EQ(Read(link), "old");
}

#endif  // _WIN32

}  // namespace
}  // namespace morvex

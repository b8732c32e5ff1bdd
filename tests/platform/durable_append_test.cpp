#include "platform/durable_append.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hang_alarm.h"
#ifndef _WIN32
#include "tests/support/file_size_limit.h"
#endif
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

class AppendDurablyTest : public ::testing::Test {
protected:
  // A append that waited on a named pipe would hang the test run; the alarm ends it instead.
  HangAlarm alarm_{60};

  ScratchFolder scratch_;
  const fs::path folder_ = scratch_.Path();
  const fs::path journal_ = folder_ / "journal";
};

TEST_F(AppendDurablyTest, AddsToTheEndKeepingWhatWasThereInOrder) {
  WriteFileBytes(journal_, "head\r\n");
  const std::string with_nul("row\0state\n", 10);
  // Larger than one write of the Windows loop, and with no line end of its own.
  std::string large(3 * 1024 * 1024 + 7, 'x');
  large.back() = 'y';
  ASSERT_TRUE(AppendDurably(journal_, "one\n"));
  ASSERT_TRUE(AppendDurably(journal_, ""));
  ASSERT_TRUE(AppendDurably(journal_, with_nul));
  ASSERT_TRUE(AppendDurably(journal_, large));
  ASSERT_TRUE(AppendDurably(journal_, "two\n"));
  EXPECT_EQ(ReadFileBytes(journal_), "head\r\none\n" + with_nul + large + "two\n");
}

// The journal is now and then replaced whole by a rename; appends go on at the new file.
TEST_F(AppendDurablyTest, AppendsToTheFileThatReplacedTheOldOne) {
  WriteFileBytes(journal_, "old\n");
  ASSERT_TRUE(AppendDurably(journal_, "a\n"));
  ASSERT_TRUE(WriteFileAtomically(journal_, "whole\n"));
  ASSERT_TRUE(AppendDurably(journal_, "b\n"));
  EXPECT_EQ(ReadFileBytes(journal_), "whole\nb\n");
}

TEST_F(AppendDurablyTest, RefusesWhatIsNoExistingRegularFileAndCreatesNothing) {
  const fs::path folder = folder_ / "folder";
  fs::create_directory(folder);
  WriteFileBytes(journal_, "a file, not a folder");
  struct Case {
    std::string name;
    fs::path path;
  };
  std::vector<Case> cases = {
      {"missing", folder_ / "missing"},
      {"in a missing folder", folder_ / "no" / "journal"},
      {"below a file", journal_ / "journal"},
      {"folder", folder},
      {"empty name", fs::path()},
  };
#ifdef _WIN32
  cases.push_back({"device", "NUL"});
#else
  cases.push_back({"device", "/dev/null"});
  // A device that answers every write with "no space left": refused as no regular file.
  cases.push_back({"full device", "/dev/full"});
#endif
  for (const auto& c : cases) EXPECT_FALSE(AppendDurably(c.path, "row\n")) << c.name;

  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_FALSE(fs::exists(folder_ / "no"));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(ReadFileBytes(journal_), "a file, not a folder");
}

TEST_F(AppendDurablyTest, NeverWritesThroughALink) {
  const fs::path target = folder_ / "someone's.txt";
  WriteFileBytes(target, "someone's file");
  const fs::path link = folder_ / "link";
  const fs::path dangling = folder_ / "dangling";
  if (!MakeSymbolicLink(target, link) || !MakeSymbolicLink(folder_ / "nowhere", dangling)) {
    GTEST_SKIP() << "symbolic links cannot be made here";
  }
  EXPECT_FALSE(AppendDurably(link, "row\n"));
  EXPECT_FALSE(AppendDurably(dangling, "row\n"));
  EXPECT_EQ(ReadFileBytes(target), "someone's file");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

#ifdef _WIN32

// A pipe whose server reads nothing: a write would sit in its buffer and the flush would
// wait for the reader for ever.
TEST_F(AppendDurablyTest, RefusesANamedPipeWithoutWaiting) {
  const std::wstring name = L"\\\\.\\pipe\\morvex-append-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                   0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(AppendDurably(name, "row\n"));
  DWORD waiting = 0;
  if (PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr)) {
    EXPECT_EQ(waiting, 0u) << "bytes reached the pipe";
  }
  CloseHandle(server);
}

#else

TEST_F(AppendDurablyTest, RefusesANamedPipeWithOrWithoutAReader) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(AppendDurably(fifo, "row\n")) << "nobody reads";

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(AppendDurably(fifo, "row\n")) << "someone reads";
  char got[8];
  EXPECT_LE(::read(reader, got, sizeof(got)), 0) << "bytes reached the pipe";
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A file-size limit cuts the write short, as a full disk does: the append fails, and what
// was there before stays in front of whatever part got written.
TEST_F(AppendDurablyTest, AWriteCutShortFailsAndKeepsEarlierBytes) {
  WriteFileBytes(journal_, "head\n");
  const std::string rows(64, 'r');
  bool appended = true;
  {
    const FileSizeLimit limit(16);
    ASSERT_TRUE(limit.Set());
    appended = AppendDurably(journal_, rows);
  }
  EXPECT_FALSE(appended);
  const std::string now = ReadFileBytes(journal_);
  EXPECT_EQ(now, ("head\n" + rows).substr(0, now.size()));
  EXPECT_GE(now.size(), 5u);
}

#endif

}  // namespace
}  // namespace morvex

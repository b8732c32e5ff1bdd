// The per-row converter logs: their names, their contents, pruning to the newest runs, and
// a log that can never stop or redirect a run.

#include "runner/converter_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "runner/log_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// 2026-12-12 12:00:00 in UTC, the time zone these tests run in.
constexpr std::int64_t kNoon = 1797076800;
const std::string kNoonRun = "20261212-120000";

class ConverterLogsTest : public testing::Test {
protected:
  void SetUp() override {
#ifdef _WIN32
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    setenv("TZ", "UTC0", 1);
    tzset();
#endif
  }
};

TEST_F(ConverterLogsTest, EachRowLogsItsCommandOutputAndEnd) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "state" / "morvex" / "logs";
  ConverterLogs logs(folder);
  logs.BeginRun(kNoon);
  EXPECT_FALSE(logs.RunLogged());

  const fs::path first = logs.StartRow(0, "/videos/holiday clip.avi", "ffmpeg -i x y");
  logs.Append("frame=1\r");
  logs.Append("frame=2\rdone\n");
  logs.EndRow("morvex: converted");
  const fs::path second = logs.StartRow(11, fs::path(u8"/other/表.avi"), "ffmpeg -i z w");
  logs.EndRow("morvex: failed");

  EXPECT_TRUE(logs.RunLogged());
  const std::string& run = kNoonRun;
  EXPECT_EQ(first, folder / (run + "_001_holiday clip.avi.log"));
  fs::path secondName = folder / (run + "_012_");
  secondName += fs::path(u8"表.avi.log");
  EXPECT_EQ(second, secondName);
  EXPECT_EQ(ReadFileBytes(first), "ffmpeg -i x y\n\nframe=1\rframe=2\rdone\n\nmorvex: converted\n");
  EXPECT_EQ(ReadFileBytes(second), "ffmpeg -i z w\n\n\nmorvex: failed\n");
  // Output after a row's end belongs to no log.
  logs.Append("late");
  EXPECT_EQ(ReadFileBytes(second), "ffmpeg -i z w\n\n\nmorvex: failed\n");
}

#ifndef _WIN32
TEST_F(ConverterLogsTest, NamesKeepTheInputsBytesAndStayShort) {
  ScratchFolder scratch;
  ConverterLogs logs(scratch.Path());
  logs.BeginRun(kNoon);
  // Shift-JIS bytes that are no UTF-8: the log's name keeps them as they are.
  const std::string shiftJis = "\x93\xae\x89\xe6.avi";
  EXPECT_EQ(logs.StartRow(0, "/v/" + shiftJis, "c").filename().string(),
            kNoonRun + "_001_" + shiftJis + ".log");
  // A name near the system's limit is cut, never in the middle of a character.
  std::string longName;
  for (int i = 0; i < 80; ++i) longName += "表";
  const fs::path cut = logs.StartRow(1, "/v/" + longName + ".avi", "c");
  ASSERT_FALSE(cut.empty());
  const std::string name = cut.filename().string();
  EXPECT_LE(name.size(), 255U);
  const std::string kept = name.substr(kNoonRun.size() + 5, name.size() - kNoonRun.size() - 9);
  EXPECT_EQ(kept.size() % 3, 0U) << kept;
  EXPECT_EQ(longName.compare(0, kept.size(), kept), 0);
}

TEST_F(ConverterLogsTest, ALinkPlantedAtTheNameIsNeverWrittenThrough) {
  ScratchFolder scratch;
  const fs::path victim = scratch.Path() / "victim";
  WriteFileBytes(victim, "precious");
  const fs::path folder = scratch.Path() / "logs";
  fs::create_directories(folder);
  ConverterLogs logs(folder);
  logs.BeginRun(kNoon);
  const std::string& run = kNoonRun;
  fs::create_symlink(victim, folder / (run + "_001_a.avi.log"));

  const fs::path log = logs.StartRow(0, "/v/a.avi", "command");
  logs.Append("output");
  logs.EndRow("end");
  EXPECT_EQ(log, folder / (run + "_001_a.avi~2.log"));
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_EQ(ReadFileBytes(log), "command\n\noutput\nend\n");
}
#endif

TEST_F(ConverterLogsTest, NothingToLogNeverStopsARun) {
  ScratchFolder scratch;
  // A folder that cannot be made: a file stands where a folder on its way should be.
  WriteFileBytes(scratch.Path() / "state", "not a folder");
  for (const fs::path& folder : {fs::path(), scratch.Path() / "state" / "logs"}) {
    SCOPED_TRACE(folder.string());
    ConverterLogs logs(folder);
    logs.BeginRun(kNoon);
    EXPECT_TRUE(logs.StartRow(0, "/v/a.avi", "command").empty());
    logs.Append("output");
    logs.EndRow("end");
    EXPECT_FALSE(logs.RunLogged());
  }
}

TEST_F(ConverterLogsTest, TheFolderKeepsTheNewestRunsAndNothingElseIsTouched) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path();
  // 60 earlier runs, from 2020-01-01 on, some of two rows, some in the same second.
  std::vector<std::string> runs;
  for (int i = 0; i < 60; ++i) {
    std::string run = "20200101-" + std::to_string(100000 + i / 3);
    if (i % 3 != 0) run += "-" + std::to_string(i % 3 == 1 ? 2 : 10);
    runs.push_back(run);
    WriteFileBytes(folder / (run + "_001_a.avi.log"), "log");
    if (i % 2 == 0) WriteFileBytes(folder / (run + "_002_b.avi.log"), "log");
  }
  const std::set<std::string> foreign = {"notes.txt", "20200101-100000.log", "x_001_a.log",
                                         "20200101-100000_abc_a.log", "20200101-99_001_a.log"};
  for (const std::string& name : foreign) WriteFileBytes(folder / name, "mine");
  fs::create_directory(folder / "20200101-000000_001_folder.log");

  ConverterLogs logs(folder);
  logs.BeginRun(kNoon);
  logs.StartRow(0, "/v/new.avi", "command");
  logs.EndRow("end");

  std::set<std::string> keptRuns;
  std::set<std::string> others;
  for (const std::string& name : Names(folder)) {
    if (fs::is_directory(folder / name)) continue;
    const std::string run = LogRunOf(name);
    (run.empty() ? others : keptRuns).insert(run.empty() ? name : run);
  }
  std::set<std::string> expected(runs.begin() + 11, runs.end());
  expected.insert(kNoonRun);
  EXPECT_EQ(keptRuns, expected);
  // Within a second "-10" came after "-2", so it is "-2" that went first.
  EXPECT_FALSE(keptRuns.count("20200101-100003-2"));
  EXPECT_TRUE(keptRuns.count("20200101-100003-10"));
  EXPECT_EQ(others, foreign);
  EXPECT_TRUE(fs::is_directory(folder / "20200101-000000_001_folder.log"));
  // Each kept run kept all its rows.
  EXPECT_TRUE(fs::exists(folder / (runs.back() + "_001_a.avi.log")));
  EXPECT_TRUE(fs::exists(folder / (runs[58] + "_002_b.avi.log")));
}

TEST_F(ConverterLogsTest, RunsOfTheSameSecondKeepTheirOwnNames) {
  ScratchFolder scratch;
  ConverterLogs first(scratch.Path());
  ConverterLogs second(scratch.Path());
  first.BeginRun(kNoon);
  const fs::path a = first.StartRow(0, "/v/a.avi", "c");
  second.BeginRun(kNoon);
  const fs::path b = second.StartRow(0, "/v/a.avi", "c");
  EXPECT_EQ(LogRunOf(a.filename()), kNoonRun);
  EXPECT_EQ(LogRunOf(b.filename()), kNoonRun + "-2");
}

TEST(LogAsShown, KeepsEveryLineButTheReplacedProgress) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"a\nb\n", "a\nb\n"},
      {"a\r\nb", "a\nb\n"},
      {"head\n\nfoot\n", "head\n\nfoot\n"},
      // The progress line's last state stays, also when it ends the log without a line end.
      {"frame=1 time=00:00:01\rframe=20 time=00:00:02\rsize=30\n", "size=30\n"},
      {"frame=1\rframe=2\r", "frame=2\n"},
      // A message written over the progress line on the console is kept whole, and so is
      // the progress line it covered.
      {"frame=1\rframe=2\rError writing trailer: No space left\n",
       "frame=2\nError writing trailer: No space left\n"},
      {"frame=1\r[aac @ 0x1] Too many bits\rframe=2\r\n",
       "frame=1\n[aac @ 0x1] Too many bits\nframe=2\n"},
      // Text rewritten after a CR is no progress, and nothing of it is lost.
      {"progress\rdone", "progress\ndone\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogAsShown(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace morvex

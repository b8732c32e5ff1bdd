// The per-row converter logs: their names, their contents and their bound, pruning to the
// runs made last, and a log that can never stop or redirect a run.

#include "runner/converter_logs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/log_folder.h"
#include "runner/log_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "text/codepage.h"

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
// The first run in an empty folder.
const std::string kNoonRun = "000001-20261212-120000";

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
  ConverterLogs logs(folder, CodePage::Utf8());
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
  ConverterLogs logs(scratch.Path(), CodePage::Utf8());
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
  ConverterLogs logs(folder, CodePage::Utf8());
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
    ConverterLogs logs(folder, CodePage::Utf8());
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

  ConverterLogs logs(folder, CodePage::Utf8());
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
  ConverterLogs first(scratch.Path(), CodePage::Utf8());
  ConverterLogs second(scratch.Path(), CodePage::Utf8());
  first.BeginRun(kNoon);
  const fs::path a = first.StartRow(0, "/v/a.avi", "c");
  second.BeginRun(kNoon);
  const fs::path b = second.StartRow(0, "/v/a.avi", "c");
  EXPECT_EQ(LogRunOf(a.filename()), kNoonRun);
  EXPECT_EQ(LogRunOf(b.filename()), "000002-20261212-120000");
}

TEST(LogRunOf, KnowsTheRunsOfBothNameRules) {
  const struct {
    const char* name;
    const char* run;  // empty: none of ours
  } cases[] = {
      {"000001-20261212-120000_001_a.avi.log", "000001-20261212-120000"},
      {"1234567-20261212-120000_012_a_b.log", "1234567-20261212-120000"},
      {"9999999999999999999-20261212-120000_001_a.log", "9999999999999999999-20261212-120000"},
      // An earlier version's names: the start time alone, maybe with the same second's count.
      {"20261212-120000_001_a.avi.log", "20261212-120000"},
      {"20261212-120000-10_001_a.avi.log", "20261212-120000-10"},
      // Not ours.
      {"00001-20261212-120000_001_a.log", ""},                 // number too short
      {"10000000000000000000-20261212-120000_001_a.log", ""},  // number too long
      {"000001-2026121-120000_001_a.log", ""},
      {"000001-20261212-12000_001_a.log", ""},
      {"000001-20261212-120000-2_001_a.log", ""},
      {"000001_20261212-120000_001_a.log", ""},
      {"0000a1-20261212-120000_001_a.log", ""},
      {"20261212-120000-_001_a.log", ""},
      {"20261212-120000-1234567890_001_a.log", ""},
      {"000001-20261212-120000_01a_a.log", ""},
      {"000001-20261212-120000_001_a.txt", ""},
      {"000001-20261212-120000_001.log", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LogRunOf(c.name), c.run) << c.name;
}

// Pruning goes by the order the runs were made in, which no clock can turn around: a run
// is never pruned for being stamped earlier than runs made before it.
TEST_F(ConverterLogsTest, RunsArePrunedInTheOrderTheyWereMade) {
  const std::vector<std::string> foreign = {"notes.txt", "00001-20990101-000000_001_a.log",
                                            "000001-20990101-000000.txt",
                                            "000001-2099010-000000_001_a.log"};
  const auto numbered = [](int number, const std::string& stamp) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d-", number);
    return text + stamp;
  };
  const auto stampOf = [](int year, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d0101-%06d", year, 100000 + i);
    return std::string(text);
  };
  struct Case {
    std::string name;
    std::vector<std::string> earlier;  // runs in the folder, oldest first
    int newRuns;
    std::vector<std::string> survivors;  // of `earlier`
    int firstNewNumber;
  };
  std::vector<Case> cases;
  {
    // Made while the clock was decades ahead, then the clock was put right.
    Case c{"numbered runs stamped in the future", {}, 3, {}, 51};
    for (int i = 1; i <= 50; ++i) c.earlier.push_back(numbered(i, stampOf(2099, 50 - i)));
    c.survivors.assign(c.earlier.begin() + 3, c.earlier.end());
    cases.push_back(c);
  }
  {
    // An earlier version's runs, however late their stamp, count as made before any run
    // with a number, and among themselves by their stamp.
    Case c{"an earlier version's runs stamped in the future", {}, 2, {}, 32};
    for (int i = 0; i < 30; ++i) c.earlier.push_back(stampOf(2099, i));
    for (int i = 7; i <= 31; ++i) c.earlier.push_back(numbered(i, stampOf(2020, i)));
    c.survivors.assign(c.earlier.begin() + 7, c.earlier.end());
    cases.push_back(c);
  }
  {
    Case c{"few runs: nothing goes", {}, 2, {}, 1};
    for (int i = 0; i < 5; ++i) c.earlier.push_back(stampOf(2099, i));
    c.survivors = c.earlier;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const fs::path folder = scratch.Path();
    // Listed in a shuffled order, with the second row's log for some runs.
    for (std::size_t i = 0; i < c.earlier.size(); ++i) {
      const std::string& run = c.earlier[(i * 7) % c.earlier.size()];
      WriteFileBytes(folder / (run + "_001_a.avi.log"), "log");
      if (i % 3 == 0) WriteFileBytes(folder / (run + "_002_b.avi.log"), "log");
    }
    for (const std::string& name : foreign) WriteFileBytes(folder / name, "mine");

    std::vector<std::string> made;
    for (int n = 0; n < c.newRuns; ++n) {
      ConverterLogs logs(folder, CodePage::Utf8());
      logs.BeginRun(kNoon + n);
      const fs::path log = logs.StartRow(0, "/v/new.avi", "command");
      logs.EndRow("end");
      ASSERT_TRUE(fs::exists(log)) << log;
      made.push_back(LogRunOf(log.filename()));
      EXPECT_EQ(made.back(),
                numbered(c.firstNewNumber + n, "20261212-" + std::to_string(120000 + n)));
    }

    std::set<std::string> runs;
    for (const std::string& name : Names(folder)) {
      if (std::find(foreign.begin(), foreign.end(), name) != foreign.end()) continue;
      runs.insert(LogRunOf(name));
    }
    std::set<std::string> expected(c.survivors.begin(), c.survivors.end());
    expected.insert(made.begin(), made.end());
    EXPECT_EQ(runs, expected);
    for (const std::string& name : foreign) EXPECT_EQ(ReadFileBytes(folder / name), "mine") << name;
  }
}

#ifndef _WIN32
TEST_F(ConverterLogsTest, LogsAndTheFoldersMadeForThemAreTheUsersAlone) {
  const mode_t savedMask = umask(022);
  ScratchFolder scratch;
  const fs::path home = scratch.Path();
  // The state folder is there, open to others; what lies below it is made.
  fs::create_directories(home / ".local");
  fs::permissions(home / ".local", fs::perms(0755));
  const fs::path folder = LogFolderUnder(nullptr, home.c_str());
  ConverterLogs logs(folder, CodePage::Utf8());
  logs.BeginRun(kNoon);
  const fs::path log = logs.StartRow(0, "/v/a.avi", "command");
  logs.EndRow("end");
  umask(savedMask);

  ASSERT_TRUE(fs::exists(log));
  EXPECT_EQ(fs::status(log).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(home / ".local").permissions(), fs::perms(0755));
  for (const fs::path& made :
       {home / ".local" / "state", home / ".local" / "state" / "morvex", folder}) {
    EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700)) << made;
  }
}
#endif

// The converter's output: random bytes, LF and CR among them, no two stretches alike;
// byte `half - 1` is an LF or not, as asked.
std::string Output(std::size_t size, std::size_t half, bool lineEndAtHalf) {
  std::string bytes(size, ' ');
  std::mt19937_64 random(size);
  for (std::size_t at = 0; at < size; at += sizeof(std::uint64_t)) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + at, &word, std::min(sizeof word, size - at));
  }
  if (size >= half) bytes[half - 1] = lineEndAtHalf ? '\n' : 'x';
  return bytes;
}

// A file of megabytes, read at once rather than byte by byte.
std::string ReadLargeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct LogParts {
  std::string before;  // the output before the line telling what was left out
  std::optional<std::uint64_t> leftOut;
  std::string after;  // the output after it
};

// Splits a log of command line "c" ending in `ending`.
LogParts SplitLog(const std::string& log, const std::string& ending, const std::string& marker,
                  const std::string& close) {
  LogParts parts;
  EXPECT_TRUE(log.starts_with("c\n\n"));
  EXPECT_TRUE(log.ends_with(ending));
  const std::string output = log.substr(3, log.size() - 3 - ending.size());
  const std::size_t at = output.find(marker);
  parts.before = output.substr(0, at);
  if (at == std::string::npos) return parts;
  const std::size_t number = at + marker.size();
  const std::size_t end = output.find(close + "\n", number);
  EXPECT_NE(end, std::string::npos);
  parts.leftOut = std::stoull(output.substr(number, end - number));
  parts.after = output.substr(end + close.size() + 1);
  return parts;
}

TEST_F(ConverterLogsTest, AnEndlessOutputKeepsItsBeginningAndItsEnd) {
  const std::size_t half = kMaxRowLogBytes / 2 - 3;
  const CodePage& utf8 = CodePage::Utf8();
  // The most output that fits whole beside the command line "c" and the summary.
  const std::size_t fits =
      kMaxRowLogBytes - 3 - utf8.FromUnicode("\nmorvex: 変換しました\n").size();
  const struct {
    const char* name;
    std::size_t size;
    std::size_t chunk;  // the output arrives in pieces of this size
    bool headEndsLine;  // the part written at once ends in LF
    const CodePage& page;
  } cases[] = {
      {"small", 5000, 1000, false, utf8},
      {"only just whole", fits, 4096, false, utf8},
      {"only just whole, at once", fits, fits, false, utf8},
      {"one byte too many", fits + 1, 4096, false, utf8},
      {"one byte too many, the first part ending its line", fits + 1, 4096, true, utf8},
      {"twice the bound", 2 * kMaxRowLogBytes, 65536, true, utf8},
      {"twice the bound, at once", 2 * kMaxRowLogBytes, 2 * kMaxRowLogBytes, false, utf8},
      {"in pieces crossing the middle", fits + half, half + 17, false, utf8},
      // Our own lines are written in the code page of the command line.
      {"twice the bound in CP932", 2 * kMaxRowLogBytes, 65536, false, CodePage::Cp932()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePage& page = c.page;
    const std::string ending = page.FromUnicode("\nmorvex: 変換しました\n");
    const std::string marker = page.FromUnicode("morvex: （中略: ");
    const std::string close = page.FromUnicode(" バイト）");
    const std::string output = Output(c.size, half, c.headEndsLine);

    ScratchFolder scratch;
    ConverterLogs logs(scratch.Path(), page);
    logs.BeginRun(kNoon);
    const fs::path path = logs.StartRow(0, "/v/a.avi", "c");
    for (std::size_t at = 0; at < output.size(); at += c.chunk)
      logs.Append(std::string_view(output).substr(at, c.chunk));
    logs.EndRow(page.FromUnicode("morvex: 変換しました"));
    // The next row is logged whole again.
    const fs::path next = logs.StartRow(1, "/v/b.avi", "c");
    logs.Append("short");
    logs.EndRow(page.FromUnicode("morvex: 変換しました"));
    EXPECT_EQ(ReadFileBytes(next), "c\n\nshort" + ending);

    const std::string log = ReadLargeFile(path);
    EXPECT_LE(log.size(), kMaxRowLogBytes);
    const LogParts parts = SplitLog(log, ending, marker, close);
    if (3 + c.size + ending.size() <= kMaxRowLogBytes) {
      EXPECT_FALSE(parts.leftOut.has_value());
      EXPECT_TRUE(parts.before == output) << "the output was not kept whole";
      continue;
    }
    ASSERT_TRUE(parts.leftOut.has_value());
    // The beginning, then the line telling what was left out on a line of its own, then
    // the end; nothing else is lost.
    const std::string head = output.substr(0, half);
    EXPECT_TRUE(parts.before == head + (c.headEndsLine ? "" : "\n"));
    EXPECT_TRUE(output.ends_with(parts.after));
    EXPECT_EQ(head.size() + *parts.leftOut + parts.after.size(), output.size());
    // As much of the end as the bound allows.
    EXPECT_EQ(log.size(), kMaxRowLogBytes);
  }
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

TEST(WrapLongLines, CutsOnlyLongLinesAndNeverInsideACharacter) {
  const struct {
    std::string text;
    std::size_t max;
    std::string wrapped;
  } cases[] = {
      {"", 3, ""},
      {"abc\n\nab\n", 3, "abc\n\nab\n"},
      {"abcd\n", 3, "abc\nd\n"},
      {"abcdefg", 3, "abc\ndef\ng"},
      {"abcdef\nxy", 3, "abc\ndef\nxy"},
      {"表表表\n", 4, "表\n表\n表\n"},
      {"a表b\n", 3, "a\n表\nb\n"},
      // A character longer than a line is a line of its own.
      {"😀x", 2, "😀\nx"},
      {"x😀", 2, "x\n😀"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapLongLines(c.text, c.max), c.wrapped) << c.text << " at " << c.max;
  }
}

}  // namespace
}  // namespace morvex

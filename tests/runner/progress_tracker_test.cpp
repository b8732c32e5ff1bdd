/*
 * Tests the tracker that reads ffmpeg's "Duration:" and "time=" keys from output lines and gives
 * the progress line's bar value, percentage text, elapsed and remaining times. Take gets a line, a
 * clock time in seconds, and optionally how many leading bytes are unchanged. A duration records
 * the total and restarts the elapsed clock from that time, and a later position is measured
 * against both. Fields are empty where nothing changes, and "---" stands for an unknown
 * percentage. The cases fix the parsing windows, clamping to 0–100, code-page handling of key
 * bytes, and FormatHms.
 */
#include "runner/progress_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/output_lines.h"
#include "runner/progress_format.h"

namespace morvex {
namespace {

// A base clock time; each case adds whole seconds to it, and the elapsed time shown is the
// difference.
constexpr std::int64_t kT = 1'700'000'000;

std::string ProgressText(const std::string& time_field) {
  return "frame= 1043 fps= 52 q=28.0 size=    4096kB time=" + time_field +
         " bitrate= 804.3kbits/s speed=2.08x";
}

// Compares only the four shown fields, so one check covers both what changes and what stays empty.
void ExpectShown(const ProgressDisplay& got, const ProgressDisplay& want) {
  EXPECT_EQ(got.bar, want.bar);
  EXPECT_EQ(got.percent, want.percent);
  EXPECT_EQ(got.elapsed, want.elapsed);
  EXPECT_EQ(got.remaining, want.remaining);
}

struct WorkedRow {
  std::string time_field;
  std::int64_t at;
  ProgressDisplay shown;
};

// Traced: 20 s of 83.45 is 23.97%, shown truncated as 23. The remaining time is elapsed × (total −
// position) ÷ position = 20 × 63.45 ÷ 20 = 63.45 s, shown as 00:01:03. The next row gives 40 ×
// 41.73 ÷ 41.72 = 40.0096 s, shown as 00:00:40.
TEST(ProgressTracker, WorkedExample) {
  ProgressTracker tracker(CodePage::Utf8());
  const ProgressDisplay on_duration =
      tracker.Take("  Duration: 00:01:23.45, start: 0.000000, bitrate: 1536 kb/s", kT);
  EXPECT_FALSE(on_duration.Changes());
  EXPECT_EQ(tracker.State().TotalSeconds, 83.45f);
  EXPECT_EQ(tracker.State().StartTime, kT);

  const std::vector<WorkedRow> rows = {
      {"00:00:00.48", kT + 1, {0, "0", "00:00:01", std::nullopt}},
      {"00:00:20.00", kT + 20, {23, "23", "00:00:20", "00:01:03"}},
      {"00:00:41.72", kT + 40, {49, "49", "00:00:40", "00:00:40"}},
      {"00:01:02.50", kT + 61, {74, "74", "00:01:01", "00:00:20"}},
      {"00:01:23.45", kT + 80, {100, "100", "00:01:20", "00:00:00"}},
      // Beyond the duration the line stays full.
      {"00:01:24.00", kT + 81, {100, "100", "00:01:21", "00:00:00"}},
      {"00:01:25.00", kT + 82, {100, "100", "00:01:22", "00:00:00"}},
  };
  for (const WorkedRow& row : rows) {
    SCOPED_TRACE(row.time_field);
    ExpectShown(tracker.Take(ProgressText(row.time_field), row.at), row.shown);
  }
  EXPECT_EQ(tracker.State().StartTime, kT);
}

struct TrackCase {
  const char* name;
  std::vector<std::string> before;  // taken at kT
  std::string text;
  std::int64_t at;
  ProgressDisplay shown;
};

// The remaining time uses the same formula: at 4 of 10 s after 10 s it is 10 × 6 ÷ 4 = 15 s. In
// the case with both keys, the duration restarts the clock at kT+10, so elapsed and remaining are
// both 0 there.
TEST(ProgressTracker, NeverComputesFromUnknownOrUnreadValues) {
  const std::string ten_seconds = "  Duration: 00:00:10.00, start: 0.000000, bitrate: 430 kb/s";
  const ProgressDisplay nothing;
  const std::vector<TrackCase> cases = {
      {"before any duration there is no start to count the elapsed time from",
       {},
       ProgressText("00:00:05.00"),
       kT + 10,
       {std::nullopt, "---", std::nullopt, std::nullopt}},
      {"a zero duration shows no percentage",
       {"  Duration: 00:00:00.00, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       {std::nullopt, "---", "00:00:10", std::nullopt}},
      {"a duration of N/A replaces the previous file's duration",
       {ten_seconds, "  Duration: N/A, bitrate: N/A"},
       ProgressText("00:00:05.00"),
       kT + 10,
       {std::nullopt, "---", "00:00:10", std::nullopt}},
      {"a duration cut before its seconds is unknown",
       {ten_seconds, "  Duration: 00:0"},
       ProgressText("00:00:05.00"),
       kT + 10,
       {std::nullopt, "---", "00:00:10", std::nullopt}},
      {"a duration cut inside its seconds reads as far as it goes",
       {"  Duration: 00:00:1"},
       ProgressText("00:00:00.50"),
       kT + 10,
       {50, "50", "00:00:10", "00:00:10"}},
      {"time=N/A changes nothing",
       {ten_seconds},
       "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A",
       kT + 10,
       nothing},
      {"a position cut before its seconds changes nothing",
       {ten_seconds},
       "frame=   12 fps=0.0 q=0.0 size=       0kB time=00:00:",
       kT + 10,
       nothing},
      {"a position cut inside its seconds reads as far as it goes",
       {ten_seconds},
       "frame=   12 fps=0.0 q=0.0 size=       0kB time=00:00:4",
       kT + 10,
       {40, "40", "00:00:10", "00:00:15"}},
      {"the position printed before the first packet changes nothing",
       {ten_seconds},
       ProgressText("-577014:32:22.77"),
       kT + 10,
       nothing},
      {"a position a little below zero changes nothing",
       {ten_seconds},
       ProgressText("-00:00:00.03"),
       kT + 10,
       nothing},
      {"a remaining time below zero shows zero",
       {ten_seconds},
       ProgressText("00:00:13.00"),
       kT + 10,
       {100, "100", "00:00:10", "00:00:00"}},
      {"texts without a key change nothing", {ten_seconds}, "[libx264] frame I:1", kT, nothing},
      {"an empty text changes nothing", {ten_seconds}, "", kT, nothing},
      {"keys are case-sensitive",
       {ten_seconds, "  duration: 00:00:05.00"},
       "Time=00:00:05.00",
       kT + 10,
       nothing},
      {"a text with both keys goes through both, duration first",
       {ten_seconds},
       "Duration: 00:00:20.00 time=00:00:05.00",
       kT + 10,
       {25, "25", "00:00:00", "00:00:00"}},
      {"only 17 bytes from the key are read",
       {ten_seconds},
       ProgressText("00:00:09.9999999"),
       kT + 10,
       {99, "99", "00:00:10", "00:00:00"}},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressTracker tracker(CodePage::Utf8());
    for (const std::string& text : c.before) tracker.Take(text, kT);
    // Only the last Take is checked; the lines in before just set up the duration and start time.
    const ProgressDisplay shown = tracker.Take(c.text, c.at);
    ExpectShown(shown, c.shown);
    EXPECT_EQ(shown.Changes(), c.shown.Changes());
  }
}

// "unknown" is a position known against no usable duration: elapsed is shown, the percentage is
// "---". A rejected duration also replaces the earlier ten seconds instead of leaving them in
// force.
TEST(ProgressTracker, PercentageStaysWithinZeroToHundred) {
  const std::string ten_seconds = "  Duration: 00:00:10.00, start: 0.000000, bitrate: 430 kb/s";
  const ProgressDisplay unknown = {std::nullopt, "---", "00:00:10", std::nullopt};
  const ProgressDisplay full = {100, "100", "00:00:10", "00:00:00"};
  const std::vector<TrackCase> cases = {
      {"a stream longer than its container says fills the line",
       {ten_seconds},
       ProgressText("00:08:20.00"),
       kT + 10,
       full},
      {"a position in hours beyond any duration fills the line",
       {ten_seconds},
       ProgressText("3000000:00:00"),
       kT + 10,
       full},
      {"a position beyond a float fills the line",
       {ten_seconds},
       ProgressText("00:00:3e38"),
       kT + 10,
       full},
      {"a duration of one hundredth of a second",
       {"  Duration: 00:00:00.01, start: 0.000000"},
       ProgressText("00:00:00.49"),
       kT + 10,
       full},
      {"a duration of one thousandth of a second",
       {"  Duration: 00:00:00.001, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       full},
      {"a duration below what a float holds is no duration",
       {ten_seconds, "  Duration: 00:00:1e-40, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration with an exponent is no duration",
       {ten_seconds, "  Duration: 00:00:1e30, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration of inf is no duration",
       {ten_seconds, "  Duration: 00:00:inf, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration of nan is no duration",
       {ten_seconds, "  Duration: 00:00:nan, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration with signed fields is no duration",
       {ten_seconds, "  Duration: 01:-59:-55.00, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration with plus signs is no duration",
       {ten_seconds, "  Duration: +0:+0:+5, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration with sixty or more minutes is no clock time",
       {ten_seconds, "  Duration: 00:60:00.00, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration with sixty or more seconds is no clock time",
       {ten_seconds, "  Duration: 00:00:60.00, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"a duration of garbage is no duration",
       {ten_seconds, "  Duration: ab:cd:ef, start: 0.000000"},
       ProgressText("00:00:05.00"),
       kT + 10,
       unknown},
      {"many hours with minutes and seconds below sixty are a duration",
       {"  Duration: 1000:59:59.99, start: 0.000000"},
       ProgressText("500:29:59.99"),
       kT + 10,
       {50, "50", "00:00:10", "00:00:10"}},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressTracker tracker(CodePage::Utf8());
    for (const std::string& text : c.before) tracker.Take(text, kT);
    ExpectShown(tracker.Take(c.text, c.at), c.shown);
  }
}

// Every duration against every position: whatever the texts, the line shows a whole
// percentage from 0 to 100 or "---", and a bar from 0 to 100.
TEST(ProgressTracker, NoDurationAndPositionLeaveTheRange) {
  // The list mixes values that parse with ones that do not: zero, tiny, huge, signed, out-of-range
  // and cut fields, and N/A. Each is tried as the duration against every one as the position.
  const std::vector<std::string> fields = {
      "00:00:10.00",   "00:00:00.01", "00:00:00.001", "00:00:00.00",   "00:00:1e-40",
      "00:00:1e-45",   "00:00:3e38",  "00:00:inf",    "00:00:nan",     "2147483647:59:59",
      "3000000:00:00", "-1:00:00",    "01:-59:00",    "00:00:-0.0001", "99:99:99.99",
      "00:00:4",       "N/A",         "00:0",         "+0:+0:+1e-30",  "0:0:0x1p-140",
  };
  for (const std::string& duration : fields) {
    ProgressTracker tracker(CodePage::Utf8());
    tracker.Take("  Duration: " + duration + ", start: 0.000000", kT);
    for (const std::string& position : fields) {
      SCOPED_TRACE(duration + " / " + position);
      const ProgressDisplay shown = tracker.Take(ProgressText(position), kT + 10);
      if (shown.bar) {
        EXPECT_GE(*shown.bar, 0);
        EXPECT_LE(*shown.bar, 100);
      }
      // A shown percentage other than "---" must be the bar's value written out.
      if (shown.percent && *shown.percent != "---") {
        ASSERT_TRUE(shown.bar.has_value());
        EXPECT_EQ(*shown.percent, std::to_string(*shown.bar));
      }
      // FormatHms writes minus signs for negative seconds, so the remaining time must be held at
      // zero before it is formatted.
      if (shown.remaining) {
        EXPECT_EQ(shown.remaining->find('-'), std::string::npos) << *shown.remaining;
      }
    }
  }
}

// "Duration: " plus 12 bytes is 22. So 09.9999999 is read only as far as 09.999, and
// "100:00:00.00" just fits.
TEST(ProgressTracker, DurationWindowIsTwentyTwoBytes) {
  ProgressTracker tracker(CodePage::Utf8());
  tracker.Take("  Duration: 00:00:09.9999999, start: 0.000000", kT);
  EXPECT_EQ(tracker.State().TotalSeconds, 9.999f);
  tracker.Take("  Duration: 100:00:00.00, start: 0.000000", kT);
  EXPECT_EQ(tracker.State().TotalSeconds, 360000.0f);
}

TEST(ProgressTracker, SecondByteOfADoubleByteCharacterIsNoKey) {
  // In code page 932, 0x82 0x74 is one character whose second byte is the letter t.
  const std::string hidden = "\x82time=00:00:05.00";
  const std::string two_characters_then_key = "\x82\x82time=00:00:05.00";
  // The hidden 99-hour position is skipped, and the real key after it gives 50.
  const std::string hidden_then_real = "\x82time=99:00:00.00 time=00:00:05.00";
  struct Case {
    const CodePage* code_page;
    std::string text;
    std::optional<std::string> percent;
  };
  const std::vector<Case> cases = {
      {&CodePage::Cp932(), hidden, std::nullopt},
      {&CodePage::Utf8(), hidden, "50"},
      {&CodePage::Cp932(), two_characters_then_key, "50"},
      {&CodePage::Cp932(), hidden_then_real, "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page->Name() + " " + c.text);
    ProgressTracker tracker(*c.code_page);
    tracker.Take("  Duration: 00:00:10.00, start: 0.000000", kT);
    EXPECT_EQ(tracker.Take(c.text, kT + 1).percent, c.percent);
  }
}

// A line that grows without end is searched only where it changed; a key that straddles
// the end of a portion, or is rewritten after a CR, must still be found.
TEST(ProgressTracker, FindsKeysInAGrowingLineFedInPortions) {
  ProgressTracker tracker(CodePage::Utf8());
  std::vector<ProgressDisplay> shown;
  std::int64_t now = kT;
  OutputLineAssembler assembler([&](const OutputDelivery& d) {
    shown.push_back(tracker.Take(d.text, now, d.unchanged_prefix));
  });
  // The LF delivers the duration line: 10 s in total, counted from kT.
  assembler.Feed("  Duration: 00:00:10.00, start: 0.000000\n");
  now = kT + 4;
  const std::string filler(200'000, 'x');
  // The long filler arrives in 1024-byte portions as one growing line, so each later delivery has
  // a large unchanged prefix.
  assembler.FeedAvailable(filler);
  // 1021 bytes plus "tim" make one full 1024-byte portion, so the key is split across two
  // portions. 2.5 of 10 s then gives 25.
  assembler.Feed(filler.substr(0, 1021) + "tim");
  assembler.Feed("e=00:00:02.50" + filler.substr(0, 100));
  ASSERT_TRUE(shown.back().percent.has_value());
  EXPECT_EQ(*shown.back().percent, "25");
  EXPECT_EQ(*shown.back().elapsed, "00:00:04");

  // The line is rewritten from its start: the new key comes first now.
  assembler.Feed("\rtime=00:00:05.00");
  EXPECT_EQ(shown.back().percent, "50");
  // Rewritten again, key gone from the start but the old one behind it.
  assembler.Feed("\rframe=1 fps=0.0 ");
  EXPECT_EQ(shown.back().percent, "25");
}

struct HmsCase {
  float seconds;
  const char* text;
};

// Each field is truncated toward zero on its own: -0.5 gives 0 seconds, -3725 gives -1, -2 and -5.
// 1e30 holds every field at the int maximum.
TEST(FormatHms, TruncatesEachField) {
  const std::vector<HmsCase> cases = {
      {0.0f, "00:00:00"},
      {59.999f, "00:00:59"},
      {83.45f, "00:01:23"},
      {3725.0f, "01:02:05"},
      {360000.0f, "100:00:00"},
      {-0.5f, "00:00:00"},
      {-3.0f, "00:00:-3"},
      {-3725.0f, "-1:-2:-5"},
      {63.45f, "00:01:03"},
      {40.0096f, "00:00:40"},
      {1.0e30f, "2147483647:2147483647:2147483647"},
  };
  for (const HmsCase& c : cases) EXPECT_EQ(FormatHms(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace morvex

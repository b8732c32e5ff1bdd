// Real ffmpeg output, stdout and stderr merged as the runner reads them, replayed through
// the line assembler and the progress tracker in portions of many sizes: ffmpeg 5.1 on
// Linux, and ffmpeg 4.1 on Windows, whose lines end in CR LF and whose file names come in
// UTF-8 whatever the code page.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runner/batch_run.h"
#include "runner/clock.h"
#include "runner/converter_text.h"
#include "runner/output_lines.h"
#include "runner/progress_tracker.h"

namespace morvex {
namespace {

constexpr std::int64_t kT = 1'700'000'000;
constexpr std::size_t kBytesPerSecond = 200;  // pace of the fake clock

std::string ReadCapture(const std::string& name) {
  std::ifstream in(std::string(MORVEX_TEST_DATA) + "/ffmpeg/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Seen {
  std::string text;
  std::size_t unchanged_prefix;
  // The line is complete here: delivered at its LF, or at a portion end right before a
  // CR or LF. Elsewhere a line being rewritten can mix new and old digits.
  bool settled;
  std::int64_t now;
};

std::vector<Seen> Replay(const std::string& bytes, std::size_t portion) {
  std::vector<Seen> seen;
  std::size_t first_of_call = 0;
  std::int64_t now = kT;
  OutputLineAssembler assembler([&](const OutputDelivery& d) {
    seen.push_back({std::string(d.text), d.unchanged_prefix, true, now});
  });
  for (std::size_t at = 0; at < bytes.size(); at += portion) {
    const std::size_t end = std::min(bytes.size(), at + portion);
    now = kT + static_cast<std::int64_t>(end / kBytesPerSecond);
    first_of_call = seen.size();
    assembler.Feed(std::string_view(bytes).substr(at, end - at));
    // The last delivery of a portion is its end-of-portion one.
    const bool line_ends_here = end == bytes.size() || bytes[end] == '\r' || bytes[end] == '\n';
    if (seen.size() > first_of_call) seen.back().settled = line_ends_here;
  }
  assembler.Finish();
  return seen;
}

bool IsNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Capture {
  const char* file;
  float total_seconds;
  std::optional<std::string> last_percent;
  std::optional<int> last_bar;
  // The code page of the system the capture comes from, as a Japanese user has it.
  const CodePage& cp = CodePage::Utf8();
};

const std::vector<Capture> kCaptures = {
    {"x264_aac_ok.txt", 3.04f, "100", 100},
    {"x264_video_only_negative_time.txt", 3.04f, "96", 96},
    {"corrupt_input.txt", 3.04f, "77", 77},
    {"unknown_duration.txt", 0.0f, "---", std::nullopt},
    {"invalid_input.txt", 0.0f, std::nullopt, std::nullopt},
    {"unwritable_output.txt", 3.04f, std::nullopt, std::nullopt},
    {"win_ffmpeg41_mpeg4_aac_ok.txt", 3.0f, "100", 100, CodePage::Cp932()},
    {"win_ffmpeg41_x264_aac_ok.txt", 3.0f, "100", 100, CodePage::Cp932()},
    {"win_ffmpeg41_japanese_name_ok.txt", 3.0f, "100", 100, CodePage::Cp932()},
    {"win_ffmpeg41_invalid_input.txt", 0.0f, std::nullopt, std::nullopt, CodePage::Cp932()},
    {"win_ffmpeg41_japanese_name_missing.txt", 0.0f, std::nullopt, std::nullopt, CodePage::Cp932()},
};

const std::vector<std::size_t> kPortionSizes = {1, 2, 3, 5, 16, 100, 333, 1000, 1024};

TEST(FfmpegCapture, ProgressIsReadTheSameWhateverThePortions) {
  for (const Capture& capture : kCaptures) {
    const std::string bytes = ReadCapture(capture.file);
    ASSERT_FALSE(bytes.empty()) << capture.file;
    for (const std::size_t portion : kPortionSizes) {
      SCOPED_TRACE(std::string(capture.file) + " in portions of " + std::to_string(portion));
      ProgressTracker tracker(capture.cp);
      ProgressTracker full_search(capture.cp);
      std::optional<std::string> percent;
      std::optional<int> bar;
      int settled_percent = -1;
      int settled_bar = -1;
      for (const Seen& s : Replay(bytes, portion)) {
        const ProgressDisplay shown = tracker.Take(s.text, s.now, s.unchanged_prefix);
        // Looking only where the line changed must find what a full search finds.
        const ProgressDisplay full = full_search.Take(s.text, s.now);
        ASSERT_EQ(shown.percent, full.percent) << s.text;
        ASSERT_EQ(shown.bar, full.bar) << s.text;
        ASSERT_EQ(shown.remaining, full.remaining) << s.text;
        ASSERT_EQ(shown.elapsed, full.elapsed) << s.text;

        const std::size_t key = s.text.find("time=");
        if (key != std::string::npos && s.text.compare(key, 6, "time=-") == 0) {
          EXPECT_FALSE(shown.Changes()) << "negative position: " << s.text;
        }
        if (shown.percent) {
          if (tracker.State().TotalSeconds == 0) {
            EXPECT_EQ(*shown.percent, "---");
          } else {
            ASSERT_TRUE(IsNumber(*shown.percent)) << *shown.percent;
          }
          percent = shown.percent;
        }
        if (shown.bar) {
          EXPECT_GE(*shown.bar, 0);
          EXPECT_LE(*shown.bar, 100);
          bar = shown.bar;
        }
        if (s.settled && shown.percent && IsNumber(*shown.percent)) {
          EXPECT_GE(std::stoi(*shown.percent), settled_percent) << s.text;
          EXPECT_GE(*shown.bar, settled_bar) << s.text;
          settled_percent = std::stoi(*shown.percent);
          settled_bar = *shown.bar;
        }
      }
      EXPECT_EQ(tracker.State().TotalSeconds, capture.total_seconds);
      EXPECT_EQ(percent, capture.last_percent);
      EXPECT_EQ(bar, capture.last_bar);
    }
  }
}

TEST(FfmpegCapture, WholeChunkGoesInPortionsOf1024Bytes) {
  for (const Capture& capture : kCaptures) {
    SCOPED_TRACE(capture.file);
    const std::string bytes = ReadCapture(capture.file);
    std::vector<std::string> whole;
    OutputLineAssembler assembler([&](const OutputDelivery& d) { whole.emplace_back(d.text); });
    assembler.FeedAvailable(bytes);
    assembler.Finish();
    std::vector<std::string> portions;
    for (const Seen& s : Replay(bytes, kMaxPortionBytes)) portions.push_back(s.text);
    EXPECT_EQ(whole, portions);
  }
}

// A file of unknown duration after one of known duration: its percentages must not be
// reckoned against the previous file's duration.
TEST(FfmpegCapture, UnknownDurationAfterAKnownOneShowsNoPercentage) {
  ProgressTracker tracker(CodePage::Utf8());
  for (const Seen& s : Replay(ReadCapture("x264_aac_ok.txt"), 1024)) tracker.Take(s.text, s.now);
  ASSERT_EQ(tracker.State().TotalSeconds, 3.04f);

  int progress_texts = 0;
  for (const Seen& s : Replay(ReadCapture("unknown_duration.txt"), 64)) {
    const ProgressDisplay shown = tracker.Take(s.text, s.now + 100);
    EXPECT_FALSE(shown.bar.has_value()) << s.text;
    EXPECT_FALSE(shown.remaining.has_value()) << s.text;
    if (shown.percent) {
      EXPECT_EQ(*shown.percent, "---");
      EXPECT_TRUE(shown.elapsed.has_value());
      ++progress_texts;
    }
  }
  EXPECT_GT(progress_texts, 0);
}

class NoConverter : public ConverterStarter {
public:
  void Start(int) override {}
  void Kill() override {}
  void SetPaused(bool) override {}
};

class FixedClock : public Clock {
public:
  std::int64_t CalendarSeconds() const override { return kT; }
};

// A failed run tells why with ffmpeg's last line, which on Windows names the file in
// UTF-8 while the code page is 932.
TEST(FfmpegCapture, AFailedRunsLastLineReadsAsFfmpegWroteIt) {
  const struct {
    const char* file;
    int exit_status;  // as ffmpeg exited when the capture was made
    std::string reason;
  } cases[] = {
      {"invalid_input.txt", 1, "garbage.avi: Invalid data found when processing input"},
      {"unwritable_output.txt", 1, "/nonexistent/out.mp4: No such file or directory"},
      {"win_ffmpeg41_invalid_input.txt", 1,
       "garbage.avi: Invalid data found when processing input"},
      {"win_ffmpeg41_japanese_name_missing.txt", 1, "表 なし.avi: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    NoConverter starter;
    const FixedClock clock;
    BatchRun run(BatchMode::Unattended, starter, clock, CodePage::Cp932());
    ASSERT_TRUE(run.Begin());
    run.StartRow(*run.NextRow(1));
    OutputLineAssembler assembler(
        [&](const OutputDelivery& d) { run.OutputDelivered(d.text, d.unchanged_prefix); });
    assembler.FeedAvailable(ReadCapture(c.file));
    assembler.Finish();
    EXPECT_EQ(ConverterTextToUnicode(run.LastLine(), CodePage::Cp932(),
                                     ConverterCharset::Utf8ElseCodePage),
              c.reason);
    EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, c.exit_status, {}), RowVerdict::Failed);
  }
}

}  // namespace
}  // namespace morvex

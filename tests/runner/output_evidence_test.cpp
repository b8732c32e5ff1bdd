// The evidence a conversion leaves: real ffmpeg output (5.1 on Linux, some of it from a
// disk that filled up, and 4.1 on Windows) replayed through the line assembler, and real
// output files on disk.

#include "runner/output_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "runner/output_lines.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// Reads in binary so CR, BS and other bytes reach the assembler as they were captured. A file that
// cannot be opened records a failure and gives an empty string.
std::string ReadCapture(const std::string& name) {
  std::ifstream in(std::string(MORVEX_TEST_DATA) + "/ffmpeg/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Feeds `bytes` to the scanner as the runner delivers them, in portions of `portion`.
void Replay(const std::string& bytes, std::size_t portion, FatalMessageScanner& scanner) {
  // Each delivery's text and count of unchanged leading bytes go straight to the scanner, as the
  // runner passes them.
  OutputLineAssembler assembler(
      [&](const OutputDelivery& d) { scanner.Take(d.text, d.unchanged_prefix); });
  // The last portion is cut to the bytes left. For example, 1000 bytes in portions of 333 are fed
  // as 333, 333, 333 and 1; Finish then hands over any unfinished line.
  for (std::size_t at = 0; at < bytes.size(); at += portion)
    assembler.Feed(std::string_view(bytes).substr(at, std::min(portion, bytes.size() - at)));
  assembler.Finish();
}

// One captured run and what it must yield. Trailer failures exited with status 0, so only the
// message marks them.
struct Capture {
  const char* file;
  int exit_status;         // as ffmpeg exited when the capture was made
  std::string_view fatal;  // the message found first; empty for none
};

const std::vector<Capture> kCaptures = {
    {"x264_aac_ok.txt", 0, ""},
    {"x264_video_only_negative_time.txt", 0, ""},
    {"unknown_duration.txt", 0, ""},
    {"corrupt_input.txt", 0, ""},
    {"disk_nearly_full_ok.txt", 0, ""},
    {"invalid_input.txt", 1, ""},
    {"unwritable_output.txt", 1, ""},
    {"disk_full_in_trailer.txt", 0, "Error writing trailer"},
    {"disk_full_in_trailer_mkv.txt", 0, "Error writing trailer"},
    {"file_too_large_in_trailer.txt", 0, "Error writing trailer"},
    {"disk_full_mid_stream.txt", 1, "av_interleaved_write_frame()"},
    {"win_ffmpeg41_mpeg4_aac_ok.txt", 0, ""},
    {"win_ffmpeg41_x264_aac_ok.txt", 0, ""},
    {"win_ffmpeg41_japanese_name_ok.txt", 0, ""},
    {"win_ffmpeg41_invalid_input.txt", 1, ""},
    {"win_ffmpeg41_japanese_name_missing.txt", 1, ""},
};

// Sizes from single bytes to a full 1024-byte portion, several of them odd. A message and its line
// ends then fall across portion ends at many offsets.
const std::vector<std::size_t> kPortionSizes = {1, 2, 3, 5, 16, 61, 100, 333, 1000, 1024};

TEST(FatalMessageScanner, FindsTheFirstFatalMessageOfEachCaptureWhateverThePortions) {
  for (const Capture& capture : kCaptures) {
    const std::string bytes = ReadCapture(capture.file);
    ASSERT_FALSE(bytes.empty()) << capture.file;
    for (const std::size_t portion : kPortionSizes) {
      SCOPED_TRACE(std::string(capture.file) + " in portions of " + std::to_string(portion));
      FatalMessageScanner scanner;
      Replay(bytes, portion, scanner);
      // FatalSeen must agree with whether a first message was recorded, for every capture and
      // every portion size.
      EXPECT_EQ(scanner.FatalSeen(), !capture.fatal.empty());
      EXPECT_EQ(scanner.FirstFatal(), capture.fatal);
    }
  }
}

// The message comes after a CR, over the longer progress line it replaces, and reaches
// the scanner a few bytes at a time: every table entry must still be found.
TEST(FatalMessageScanner, FindsEveryMessageWrittenOverTheProgressLine) {
  // Each progress line ends in CR, so the three copies overwrite one console line rather than
  // making three.
  const std::string progress =
      "frame=  280 fps=0.0 q=28.0 size=       0kB time=00:00:11.16 bitrate=   0.0kbits/s "
      "dup=1 drop=0 speed=22.1x    \r";
  for (const std::string_view message : FatalWriteMessages()) {
    for (const std::size_t portion : {1, 4, 7, 1024}) {
      SCOPED_TRACE(std::string(message) + " in portions of " + std::to_string(portion));
      FatalMessageScanner scanner;
      const std::string before = progress + progress + progress;
      Replay(before, portion, scanner);
      // Progress lines alone must hold no message, so the later check sees only the appended one.
      ASSERT_FALSE(scanner.FatalSeen());
      scanner.Reset();
      // The message sits inside the line, after a log prefix and before ": x". FirstFatal must
      // return just the table entry, not the rest of the line.
      Replay(before + "[mp4 @ 0x55d0] " + std::string(message) + ": x\n", portion, scanner);
      EXPECT_EQ(scanner.FirstFatal(), message);
    }
  }
}

TEST(FatalMessageScanner, ALineDeliveredInTwoPartsIsSeenWhole) {
  FatalMessageScanner scanner;
  // A prefix of a message is no message yet.
  scanner.Take("Error writing tr");
  EXPECT_FALSE(scanner.FatalSeen());
  // 16 is the length of "Error writing tr", the part already taken. The scanner must join it with
  // the new bytes instead of matching only what came after it.
  scanner.Take("Error writing trailer of out.mp4: No space left on device", 16);
  EXPECT_EQ(scanner.FirstFatal(), "Error writing trailer");
}

// Reset must clear both the flag and the recorded first message, or a clean later run would still
// report the earlier failure.
TEST(FatalMessageScanner, ResetForgetsThePreviousRun) {
  FatalMessageScanner scanner;
  Replay(ReadCapture("disk_full_in_trailer.txt"), 100, scanner);
  ASSERT_TRUE(scanner.FatalSeen());
  scanner.Reset();
  EXPECT_FALSE(scanner.FatalSeen());
  Replay(ReadCapture("x264_aac_ok.txt"), 100, scanner);
  EXPECT_FALSE(scanner.FatalSeen());
  EXPECT_EQ(scanner.FirstFatal(), "");
}

// scratch_ is declared before folder_ so that it exists when folder_ is initialized from it;
// members initialize in declaration order.
class OutputFileTest : public ::testing::Test {
protected:
  // The stream is a temporary, so the file is written and closed before the path is returned. The
  // name is relative to the scratch folder.
  fs::path Write(const fs::path& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }

  ScratchFolder scratch_;
  const fs::path folder_ = scratch_.Path();
};

// What ffmpeg left of each capture's run is a non-empty file: the exit status and the
// messages alone must tell the broken ones.
TEST_F(OutputFileTest, ACaptureWithAFatalMessageIsNotConvertedThoughItsFileIsThere) {
  // One non-empty file stands in for every run's output, so only the exit status and the scanner's
  // verdict differ between captures.
  const fs::path output = Write("out.mp4", std::string(45056, 'm'));
  for (const Capture& capture : kCaptures) {
    SCOPED_TRACE(capture.file);
    FatalMessageScanner scanner;
    Replay(ReadCapture(capture.file), kMaxPortionBytes, scanner);
    // A nonzero status outranks a message, which outranks a written file. disk_full_mid_stream.txt
    // exits 1 with a message and is expected as ExitStatus.
    const ConversionEvidence expected = capture.exit_status != 0 ? ConversionEvidence::ExitStatus
                                        : capture.fatal.empty()  ? ConversionEvidence::Converted
                                                                 : ConversionEvidence::FatalMessage;
    EXPECT_EQ(WeighConversion(capture.exit_status, output, scanner.FatalSeen()), expected);
  }
}

TEST_F(OutputFileTest, TheStatusTheFileAndTheMessagesEachDecide) {
  // What each case leaves at the output path before it is weighed.
  enum class Made { Nothing, Empty, Bytes, Folder, LinkToBytes, LinkToEmpty, DanglingLink };
  struct Case {
    const char* name;
    Made made;
    int exit_status;
    bool fatal;
    ConversionEvidence expected;
  };
  // A folder and a dangling link count as a missing output, like no file at all. Links are
  // followed, so the target's size decides between Converted and OutputEmpty.
  const std::vector<Case> cases = {
      {"written", Made::Bytes, 0, false, ConversionEvidence::Converted},
      {"written, status 1", Made::Bytes, 1, false, ConversionEvidence::ExitStatus},
      {"written, status -1", Made::Bytes, -1, false, ConversionEvidence::ExitStatus},
      {"written, fatal message", Made::Bytes, 0, true, ConversionEvidence::FatalMessage},
      {"no file", Made::Nothing, 0, false, ConversionEvidence::OutputMissing},
      {"empty file", Made::Empty, 0, false, ConversionEvidence::OutputEmpty},
      {"a folder", Made::Folder, 0, false, ConversionEvidence::OutputMissing},
      {"link to a written file", Made::LinkToBytes, 0, false, ConversionEvidence::Converted},
      {"link to an empty file", Made::LinkToEmpty, 0, false, ConversionEvidence::OutputEmpty},
      {"dangling link", Made::DanglingLink, 0, false, ConversionEvidence::OutputMissing},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name has non-ASCII characters and a trailing blank before the number. The index keeps
    // each case's path apart in the shared folder.
    fs::path output = folder_ / fs::path(u8"変換 済み ");
    output += std::to_string(++index) + ".mp4";
    // Each case gets its own one-byte and empty link targets, so no case depends on another's
    // files.
    const fs::path bytes = Write("bytes" + std::to_string(index), "x");
    const fs::path empty = Write("empty" + std::to_string(index), "");
    // Only the create_symlink calls report through error; create_directory throws if it fails.
    std::error_code error;
    switch (c.made) {
      case Made::Nothing:
        break;
      case Made::Empty:
        // Write takes a name relative to the folder, hence filename() and not the full path.
        Write(output.filename(), "");
        break;
      case Made::Bytes:
        Write(output.filename(), "x");
        break;
      case Made::Folder:
        fs::create_directory(output);
        break;
      case Made::LinkToBytes:
        fs::create_symlink(bytes, output, error);
        break;
      case Made::LinkToEmpty:
        fs::create_symlink(empty, output, error);
        break;
      case Made::DanglingLink:
        // The target is never created, so the link points at nothing.
        fs::create_symlink(folder_ / "gone", output, error);
        break;
    }
    // Some systems let only administrators make links.
    if (error) continue;
    EXPECT_EQ(WeighConversion(c.exit_status, output, c.fatal), c.expected);
  }
}

}  // namespace
}  // namespace morvex

#include "presets/output_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/command_split.h"
#include "same_file_fakes.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing_support::LinkedPair;
using testing_support::NoSameFile;
using testing_support::Sjis;

const NoSameFile kNoSameFile;

struct Row {
  std::string input;
  std::string extension;
};

struct BatchCase {
  const char* what;
  PathStyle style;
  const CodePage* cp;
  std::string folder;
  std::vector<Row> rows;
  std::vector<std::string> outputs;
};

std::vector<BuiltCommandLine> Batch(const BatchCase& c, const SameFileTest& same_file) {
  const std::string converter = c.style == PathStyle::Windows ? "C:\\conv\\ffmpeg.exe" : "/conv";
  std::vector<CommandLineInputs> rows;
  for (const Row& row : c.rows) {
    rows.push_back({converter, row.input, c.folder, "-c:v mpeg4", "", "-s 96x64", row.extension,
                    false, false, c.style, *c.cp, same_file});
  }
  return BuildBatchCommandLines(rows);
}

TEST(OutputNames, NumbersWhatWouldNameAListedInputOrAnEarlierOutput) {
  const PathStyle posix = PathStyle::Posix;
  const PathStyle windows = PathStyle::Windows;
  const CodePage* utf8 = &CodePage::Utf8();
  const CodePage* cp932 = &CodePage::Cp932();
  const std::vector<BatchCase> cases = {
      {"equal names in different folders",
       posix,
       utf8,
       "/out",
       {{"/a/clip.avi", ".mp4"}, {"/b/clip.avi", ".mp4"}},
       {"/out/clip.mp4", "/out/clip (2).mp4"}},
      {"three equal names",
       posix,
       utf8,
       "/out",
       {{"/a/clip.avi", ".mkv"}, {"/b/clip.mov", ".mkv"}, {"/c/clip.webm", ".mkv"}},
       {"/out/clip.mkv", "/out/clip (2).mkv", "/out/clip (3).mkv"}},
      {"an output naming another listed input, listed after it",
       posix,
       utf8,
       "/v",
       {{"/v/holiday.avi", ".mp4"}, {"/v/holiday.mp4", ".mp4"}},
       {"/v/holiday (2).mp4", "/v/holiday.mp4.mp4"}},
      {"an output naming another listed input, listed before it",
       posix,
       utf8,
       "/v",
       {{"/v/holiday.mp4", ".mp4"}, {"/v/holiday.avi", ".mp4"}},
       {"/v/holiday.mp4.mp4", "/v/holiday (2).mp4"}},
      {"a numbered name that is itself listed is passed over",
       posix,
       utf8,
       "/out",
       {{"/a/clip.avi", ".mp4"}, {"/b/clip.avi", ".mp4"}, {"/out/clip (2).mp4", ".mp4"}},
       {"/out/clip.mp4", "/out/clip (3).mp4", "/out/clip (2).mp4.mp4"}},
      {"the output rule for a row's own input is unchanged",
       posix,
       utf8,
       "/v",
       {{"/v/clip.mp4", ".mp4"}},
       {"/v/clip.mp4.mp4"}},
      {"the same file listed twice gets two outputs",
       posix,
       utf8,
       "/out",
       {{"/a/clip.avi", ".mp4"}, {"/a/clip.avi", ".mp4"}},
       {"/out/clip.mp4", "/out/clip (2).mp4"}},
      {"the number goes before the container's extension, whatever dots it has",
       posix,
       utf8,
       "/out",
       {{"/a/x.y.avi", ".tar.mkv"},
        {"/b/x.y.avi", ".tar.mkv"},
        {"/a/x.avi", "mkv"},
        {"/b/x.avi", "mkv"}},
       {"/out/x.y.tar.mkv", "/out/x.y (2).tar.mkv", "/out/xmkv", "/out/x (2)mkv"}},
      {"letter case counts in POSIX names",
       posix,
       utf8,
       "/out",
       {{"/a/Clip.avi", ".mp4"}, {"/b/clip.avi", ".mp4"}},
       {"/out/Clip.mp4", "/out/clip.mp4"}},
      {"Windows names are equal without regard to ASCII case",
       windows,
       cp932,
       "E:\\out",
       {{"D:\\a\\Clip.avi", ".mp4"},
        {"D:\\b\\clip.AVI", ".mp4"},
        {"E:\\OUT\\HOLIDAY.MP4", ".mp4"},
        {"D:\\c\\holiday.avi", ".mp4"}},
       {"E:\\out\\Clip.mp4", "E:\\out\\clip (2).mp4", "E:\\OUT\\HOLIDAY.MP4.mp4",
        "E:\\out\\holiday (2).mp4"}},
      {"Windows drive root",
       windows,
       cp932,
       "D:\\",
       {{"D:\\a\\clip.avi", ".mp4"}, {"D:\\b\\clip.avi", ".mp4"}},
       {"D:\\clip.mp4", "D:\\clip (2).mp4"}},
      {"CP932 names whose second bytes are 5C",
       windows,
       cp932,
       Sjis("E:\\表"),
       {{Sjis("D:\\能\\表ソ.avi"), ".mp4"}, {Sjis("D:\\ソ\\表ソ.avi"), ".mp4"}},
       {Sjis("E:\\表\\表ソ.mp4"), Sjis("E:\\表\\表ソ (2).mp4")}},
      {"CP932 second bytes are never folded: ア and ヂ differ only by 41 and 61",
       windows,
       cp932,
       "E:\\out",
       {{Sjis("D:\\a\\ア.avi"), ".mp4"}, {Sjis("D:\\b\\ヂ.avi"), ".mp4"}},
       {Sjis("E:\\out\\ア.mp4"), Sjis("E:\\out\\ヂ.mp4")}},
      {"CP932 names on POSIX",
       posix,
       cp932,
       Sjis("/出力"),
       {{Sjis("/a/表.avi"), ".mkv"}, {Sjis("/b/表.avi"), ".mkv"}},
       {Sjis("/出力/表.mkv"), Sjis("/出力/表 (2).mkv")}},
  };
  for (const BatchCase& c : cases) {
    const std::vector<BuiltCommandLine> built = Batch(c, kNoSameFile);
    ASSERT_EQ(built.size(), c.outputs.size()) << c.what;
    for (std::size_t i = 0; i < built.size(); ++i) {
      EXPECT_EQ(built[i].output_path, c.outputs[i]) << c.what << ", row " << i;
      EXPECT_TRUE(built[i].command_line.ends_with(" " + QuotePath(c.outputs[i], c.style)))
          << c.what << ", row " << i;
      EXPECT_EQ(built[i].input_path, c.rows[i].input) << c.what << ", row " << i;
    }
  }
}

TEST(OutputNames, AListedInputSpeltAnotherWayIsFoundOnDisk) {
  // The output folder typed with a trailing slash spells the listed file with two slashes.
  const LinkedPair disk("/v/holiday.mp4", "/v//holiday.mp4");
  const BatchCase c{"",
                    PathStyle::Posix,
                    &CodePage::Utf8(),
                    "/v/",
                    {{"/v/holiday.avi", ".mp4"}, {"/v/holiday.mp4", ".mp4"}},
                    {}};
  const std::vector<BuiltCommandLine> built = Batch(c, disk);
  EXPECT_EQ(built[0].output_path, "/v//holiday (2).mp4");
  EXPECT_EQ(built[1].output_path, "/v/holiday.mp4.mp4");
}

// A run adds rows while it goes on: the names are taken one by one.
TEST(OutputNames, RowsListedDuringTheRunCount) {
  OutputNames names(PathStyle::Posix, CodePage::Utf8());
  names.ListInput("/a/clip.avi");
  EXPECT_EQ(names.Take("/out/clip.mp4", ".mp4", kNoSameFile), "/out/clip.mp4");
  names.ListInput("/b/clip.avi");
  names.ListInput("/out/clip (2).mp4");
  EXPECT_EQ(names.Take("/out/clip.mp4", ".mp4", kNoSameFile), "/out/clip (3).mp4");
  names.ListInput("/b/clip.avi");  // listed again: nothing changes
  EXPECT_EQ(names.Take("/out/other.mp4", ".mp4", kNoSameFile), "/out/other.mp4");
}

// The renamed output is the command's last argument, as the runner reads it, and only the
// output changes, even where the input has the same name.
TEST(OutputNames, TheCommandLineCarriesTheNumberedName) {
  const std::string folder = R"(/o/$x "q" `d`)";
  std::vector<CommandLineInputs> rows;
  for (const char* input : {R"(/a/$x "q".avi)", R"(/b/$x "q".avi)"})
    rows.push_back({"/conv", input, folder, "-c:v mpeg4", "", "", ".mp4", false, false,
                    PathStyle::Posix, CodePage::Utf8(), kNoSameFile});
  const std::vector<BuiltCommandLine> built = BuildBatchCommandLines(rows);
  const SplitCommand split = SplitCommandLine(built[1].command_line);
  ASSERT_EQ(split.error, SplitError::None);
  EXPECT_EQ(split.arguments,
            (std::vector<std::string>{"/conv", "-i", R"(/b/$x "q".avi)", "-y", "-c:v", "mpeg4",
                                      folder + R"(/$x "q" (2).mp4)"}));
}

#ifndef _WIN32
class OnDiskNames : public testing::Test {
protected:
  void SetUp() override { fs::create_directories(root_ / "in"); }
  ScratchFolder scratch_;
  const fs::path root_ = scratch_.Path();
};

// Only what the run converts or writes counts: an old result beside it is replaced, and
// the user's original, spelt through "..", is not.
TEST_F(OnDiskNames, OnlyFilesOfTheRunAreReasonsToNumber) {
  for (const char* name : {"holiday.mp4", "holiday.avi", "old.mp4", "old.avi"})
    std::ofstream(root_ / name) << "video";
  const DiskSameFileTest disk(CodePage::Utf8());
  const std::string detour = (root_ / "in" / "..").string();
  const BatchCase c{"",
                    PathStyle::Posix,
                    &CodePage::Utf8(),
                    detour,
                    {{(root_ / "holiday.avi").string(), ".mp4"},
                     {(root_ / "holiday.mp4").string(), ".mkv"},
                     {(root_ / "old.avi").string(), ".mp4"}},
                    {}};
  const std::vector<BuiltCommandLine> built = Batch(c, disk);
  EXPECT_EQ(built[0].output_path, detour + "/holiday (2).mp4");
  EXPECT_EQ(built[1].output_path, detour + "/holiday.mkv");
  EXPECT_EQ(built[2].output_path, detour + "/old.mp4");
}
#endif

}  // namespace
}  // namespace morvex

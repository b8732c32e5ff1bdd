#include "presets/output_names.h"

#include "presets/batch_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "same_file_fakes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"
#include "text/command_split.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeDisk;
using testing_support::LinkedPair;
using testing_support::NoSameFile;
using testing_support::Sjis;

const NoSameFile kNoSameFile;

struct Row {
  std::string input;
  std::string extension;
};

// One batch: a label for messages, the style, a pointer to one of the shared code page objects,
// the output folder, the rows and the outputs expected in row order.
struct BatchCase {
  const char* what;
  PathStyle style;
  const CodePage* cp;
  std::string folder;
  std::vector<Row> rows;
  std::vector<std::string> outputs;
};

// The rows of a case share one container, as the rows of a batch do.
std::vector<BuiltCommandLine> Batch(const BatchCase& c, const SameFileTest& same_file) {
  // The converter is never run. It only has to look right for the style.
  const std::string converter = c.style == PathStyle::Windows ? "C:\\conv\\ffmpeg.exe" : "/conv";
  std::vector<std::string> inputs;
  for (const Row& row : c.rows) {
    // One BatchChoices carries a single extension, so every row of a case must share it. This
    // check reports a table row that does not.
    EXPECT_EQ(row.extension, c.rows.front().extension) << c.what;
    inputs.push_back(row.input);
  }
  const BatchChoices choices{
      converter, c.folder,   "-c:v mpeg4",
      "",        "-s 96x64", c.rows.empty() ? std::string() : c.rows.front().extension};
  return PlanBatch(choices, BatchUse::Run, inputs, c.style, *c.cp, same_file);
}

// Example from the table: /v/holiday.avi would become /v/holiday.mp4, which is the listed second
// row, so it is numbered (2). The second row's own output is its input, so .mp4 is appended. In
// the numbered-name case, clip (2).mp4 is listed, so the second clip gets (3).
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
       {{"/a/x.y.avi", ".tar.mkv"}, {"/b/x.y.avi", ".tar.mkv"}},
       {"/out/x.y.tar.mkv", "/out/x.y (2).tar.mkv"}},
      {"the number goes before an extension without a dot",
       posix,
       utf8,
       "/out",
       {{"/a/x.avi", "mkv"}, {"/b/x.avi", "mkv"}},
       {"/out/xmkv", "/out/x (2)mkv"}},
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
    // Each row is checked three ways: its output path, that the command ends with that path quoted
    // for the style, and that its input is unchanged.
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
  // LinkedPair makes /v//holiday.mp4 the listed /v/holiday.mp4, so the first row is numbered. The
  // numbered name keeps the folder's typed spelling with two slashes.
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

// A run adds rows while it goes on: each is listed before the next name is taken.
TEST(BatchPlan, RowsListedDuringTheRunCount) {
  // Starts with no inputs. Each NextRow weighs only the inputs listed before it: /out/clip (2).mp4
  // is listed before the second clip's row, so that row gets (3). The last row's output would be
  // its own input, so .mp4 is appended.
  BatchPlan plan({"/conv", "/out", "", "", "", ".mp4"}, BatchUse::Run, PathStyle::Posix,
                 CodePage::Utf8(), kNoSameFile);
  plan.ListInput("/a/clip.avi");
  EXPECT_EQ(plan.NextRow("/a/clip.avi").output_path, "/out/clip.mp4");
  plan.ListInput("/b/clip.avi");
  plan.ListInput("/out/clip (2).mp4");
  EXPECT_EQ(plan.NextRow("/b/clip.avi").output_path, "/out/clip (3).mp4");
  plan.ListInput("/b/clip.avi");  // listed again: nothing changes
  plan.ListInput("/c/other.avi");
  EXPECT_EQ(plan.NextRow("/c/other.avi").output_path, "/out/other.mp4");
  EXPECT_EQ(plan.NextRow("/out/clip (2).mp4").output_path, "/out/clip (2).mp4.mp4");
}

// What stands at an output's name on disk, told by a fake disk, in both path styles: another
// spelling of a listed input, or any symbolic link, takes the name; another file does not.
TEST(OutputNames, ALinkOrAListedInputOnDiskTakesTheName) {
  // Two identities that share the first field and differ in the second, so the fake tells them
  // apart.
  const FileIdentity listed{7, 1};
  const FileIdentity outside{7, 2};
  struct LinkCase {
    const char* what;
    PathStyle style;
    std::string input;  // listed, leading to `listed`
    std::string candidate;
    std::function<void(FakeDisk&)> disk;
    std::string expected;
  };
  const std::vector<LinkCase> cases = {
      {"a hard link to a listed input of another name", PathStyle::Posix, "/in/b.mp4", "/out/a.mp4",
       [&](FakeDisk& d) { d.File("/out/a.mp4", listed); }, "/out/a (2).mp4"},
      {"a file outside the run is no reason", PathStyle::Posix, "/in/b.mp4", "/out/a.mp4",
       [&](FakeDisk& d) { d.File("/out/a.mp4", outside); }, "/out/a.mp4"},
      {"a symbolic link to a file outside the run", PathStyle::Posix, "/in/b.mp4", "/out/a.mp4",
       [&](FakeDisk& d) { d.SymbolicLink("/out/a.mp4", outside); }, "/out/a (2).mp4"},
      {"a dangling symbolic link", PathStyle::Posix, "/in/b.mp4", "/out/a.mp4",
       [&](FakeDisk& d) { d.SymbolicLink("/out/a.mp4", std::nullopt); }, "/out/a (2).mp4"},
      {"the numbers go on past links and listed inputs", PathStyle::Posix, "/in/b.mp4",
       "/out/a.mp4",
       [&](FakeDisk& d) {
         d.SymbolicLink("/out/a.mp4", std::nullopt);
         d.File("/out/a (2).mp4", listed);
         d.SymbolicLink("/out/a (3).mp4", outside);
       },
       "/out/a (4).mp4"},
      {"a Windows folder reached through a junction", PathStyle::Windows, "D:\\in\\b.mp4",
       "E:\\out\\b.mp4", [&](FakeDisk& d) { d.File("E:\\out\\b.mp4", listed); },
       "E:\\out\\b (2).mp4"},
      {"a Windows symbolic link", PathStyle::Windows, "D:\\in\\b.mp4", "E:\\out\\a.mp4",
       [&](FakeDisk& d) { d.SymbolicLink("E:\\out\\a.mp4", outside); }, "E:\\out\\a (2).mp4"},
      {"a Windows hard link outside the run", PathStyle::Windows, "D:\\in\\b.mp4", "E:\\out\\a.mp4",
       [&](FakeDisk& d) { d.File("E:\\out\\a.mp4", outside); }, "E:\\out\\a.mp4"},
  };
  // A fresh FakeDisk per case. The listed input is registered first, then the case's own entries,
  // then Take is asked for the one candidate.
  for (const LinkCase& c : cases) {
    FakeDisk disk;
    disk.File(c.input, listed);
    c.disk(disk);
    OutputNames names(c.style, CodePage::Cp932());
    names.ListInput(c.input, disk);
    EXPECT_EQ(names.Take(c.candidate, ".mp4", disk), c.expected) << c.what;
  }
}

// A batch of thousands of files asks the disk about each listed input and each name tried
// once, never about every pair of them.
TEST(OutputNames, AsksTheDiskOncePerPath) {
  // With 2000 rows, comparing every pair would cost millions of disk questions, far beyond the
  // bounds below.
  constexpr int kRows = 2000;
  FakeDisk disk;
  OutputNames names(PathStyle::Posix, CodePage::Utf8());
  for (int row = 0; row < kRows; ++row) {
    const std::string input = "/in/" + std::to_string(row) + ".avi";
    // A distinct identity per row, so no input stands for another.
    disk.File(input, {1, static_cast<std::uint64_t>(row)});
    names.ListInput(input, disk);
  }
  // The questions counter is read after listing, so the bound below counts only the names taken.
  const int listing = disk.questions;
  EXPECT_LE(listing, kRows);
  for (int row = 0; row < kRows; ++row) {
    const std::string output = "/out/" + std::to_string(row) + ".mp4";
    EXPECT_EQ(names.Take(output, ".mp4", disk), output);
  }
  // Allows at most two disk questions per name taken, each name here being free at its first try.
  EXPECT_LE(disk.questions - listing, 2 * kRows);
}

// The renamed output is the command's last argument, as the runner reads it, and only the
// output changes, even where the input has the same name.
TEST(OutputNames, TheCommandLineCarriesTheNumberedName) {
  // The folder holds $, quotes and backticks, so SplitCommandLine must undo the escaping to get
  // the numbered name back.
  const std::string folder = R"(/o/$x "q" `d`)";
  const BatchChoices choices{"/conv", folder, "-c:v mpeg4", "", "", ".mp4"};
  const std::vector<BuiltCommandLine> built =
      PlanBatch(choices, BatchUse::Run, {R"(/a/$x "q".avi)", R"(/b/$x "q".avi)"}, PathStyle::Posix,
                CodePage::Utf8(), kNoSameFile);
  const SplitCommand split = SplitCommandLine(built[1].command_line);
  ASSERT_EQ(split.error, SplitError::None);
  EXPECT_EQ(split.arguments,
            (std::vector<std::string>{"/conv", "-i", R"(/b/$x "q".avi)", "-y", "-c:v", "mpeg4",
                                      folder + R"(/$x "q" (2).mp4)"}));
}

// Real files, where only the file system knows which names are one file: the output folder
// "out" beside the listed inputs in "in" and a file "other/x.mp4" that the run does not
// convert.
class LinksOnDisk : public testing::Test {
protected:
  // HardLink uses create_hard_link; the other two go through MakeSymbolicLink, with FolderLink
  // marking a link to a folder.
  enum class Kind { HardLink, SymbolicLink, FolderLink };
  struct Entry {
    const char* path;
    Kind kind;
    const char* target;
  };
  struct DiskCase {
    const char* what;
    std::vector<Entry> entries;
    // Test names from the list the case expects to be numbered or appended.
    std::vector<std::string> inputs;  // each converted to ".mp4" in "out"
    std::vector<std::string> outputs;
  };

  // Paths as the program holds them: the system's spelling, bytes in its code page.
  static std::string Ansi(fs::path path) {
    // make_preferred turns '/' into '\' on Windows before the code-page conversion, matching how
    // the program spells paths.
    const std::u8string utf8 = path.make_preferred().u8string();
    return CodePage::System().FromUnicode(std::string(utf8.begin(), utf8.end()));
  }

  // The batch's outputs, relative to the case's folder, or why they cannot be had here.
  static std::vector<std::string> Outputs(const DiskCase& c, const char* folder,
                                          std::string& skipped) {
    // Each case gets its own scratch tree: in, out and other, plus a.avi, b.mp4 and c.mp4 in "in"
    // and x.mp4 in "other".
    const ScratchFolder scratch;
    const fs::path root = scratch.Path();
    for (const char* name : {"in", "out", "other"}) fs::create_directories(root / name);
    for (const char* name : {"in/a.avi", "in/b.mp4", "in/c.mp4", "other/x.mp4"})
      std::ofstream(root / name, std::ios::binary) << "video";
    for (const Entry& entry : c.entries) {
      const fs::path target = (root / entry.target).make_preferred();
      const fs::path path = (root / entry.path).make_preferred();
      std::error_code error;
      bool made = true;
      // If any entry cannot be made here, for example when the system refuses links, the path is
      // reported through skipped and no outputs are returned.
      if (entry.kind == Kind::HardLink) {
        fs::create_hard_link(target, path, error);
        made = !error;
      } else {
        made = MakeSymbolicLink(target, path, entry.kind == Kind::FolderLink);
      }
      if (!made) {
        skipped = entry.path;
        return {};
      }
    }
    const DiskSameFileTest disk(CodePage::System());
    std::vector<std::string> inputs;
    for (const std::string& input : c.inputs) inputs.push_back(Ansi(root / input));
    // The converter name is never run. Only the folder and the ".mp4" extension matter.
    const BatchChoices choices{"conv", Ansi(root / folder), "", "", "", ".mp4"};
    std::vector<std::string> outputs;
    // root / "" ends with a separator, so stripping this prefix leaves a relative path.
    // generic_string then gives '/' on every system, to match the expectations.
    const std::string prefix = Ansi(root / "");
    for (const BuiltCommandLine& built :
         PlanBatch(choices, BatchUse::Run, inputs, NativePathStyle(), CodePage::System(), disk)) {
      EXPECT_TRUE(built.output_path.starts_with(prefix)) << built.output_path;
      fs::path relative(built.output_path.substr(prefix.size()));
      outputs.push_back(relative.generic_string());
    }
    return outputs;
  }

  static void Check(const std::vector<DiskCase>& cases, const char* folder = "out") {
    for (const DiskCase& c : cases) {
      std::string skipped;
      const std::vector<std::string> outputs = Outputs(c, folder, skipped);
      // A skipped case is announced in the gtest style and passes. The remaining cases still run.
      if (!skipped.empty()) {
        std::cout << "[ SKIPPED  ] " << c.what << ": cannot make " << skipped << " here\n";
        continue;
      }
      EXPECT_EQ(outputs, c.outputs) << c.what;
    }
  }
};

TEST_F(LinksOnDisk, AHardLinkTakesTheNameOnlyWhenItIsAListedInput) {
  const std::vector<std::string> inputs = {"in/a.avi", "in/b.mp4"};
  // In the last case, out/b.mp4 is a hard link to in/b.mp4, so b's output would be its own input.
  // It gets .mp4 appended to in/b.mp4 instead of a number.
  Check({
      {"nothing at the output's name", {}, inputs, {"out/a.mp4", "out/b.mp4"}},
      {"a hard link to a listed input of another name",
       {{"out/a.mp4", Kind::HardLink, "in/b.mp4"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"a hard link to a file outside the run is replaced",
       {{"out/a.mp4", Kind::HardLink, "other/x.mp4"}},
       inputs,
       {"out/a.mp4", "out/b.mp4"}},
      {"the next number is a hard link to a listed input too",
       {{"out/a.mp4", Kind::HardLink, "in/b.mp4"}, {"out/a (2).mp4", Kind::HardLink, "in/c.mp4"}},
       {"in/a.avi", "in/b.mp4", "in/c.mp4"},
       {"out/a (3).mp4", "out/b.mp4", "out/c.mp4"}},
      {"a hard link to a listed input at its own output's name",
       {{"out/b.mp4", Kind::HardLink, "in/b.mp4"}},
       inputs,
       {"out/a.mp4", "in/b.mp4.mp4"}},
  });
}

TEST_F(LinksOnDisk, ASymbolicLinkIsNeverWrittenThrough) {
  const std::vector<std::string> inputs = {"in/a.avi", "in/b.mp4"};
  // Every link at an output's name takes it, whatever it leads to: a listed input, an outside
  // file, nothing, a loop or a folder. Writing there would go through the link.
  Check({
      {"a link to a listed input",
       {{"out/a.mp4", Kind::SymbolicLink, "in/b.mp4"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"a link to a file outside the run",
       {{"out/a.mp4", Kind::SymbolicLink, "other/x.mp4"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"a dangling link",
       {{"out/a.mp4", Kind::SymbolicLink, "other/gone.mp4"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"a loop of links",
       {{"out/a.mp4", Kind::SymbolicLink, "out/loop.mp4"},
        {"out/loop.mp4", Kind::SymbolicLink, "out/a.mp4"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"a link to a folder",
       {{"out/a.mp4", Kind::FolderLink, "other"}},
       inputs,
       {"out/a (2).mp4", "out/b.mp4"}},
      {"links at the numbered names too",
       {{"out/a.mp4", Kind::SymbolicLink, "other/x.mp4"},
        {"out/a (2).mp4", Kind::SymbolicLink, "other/gone.mp4"}},
       inputs,
       {"out/a (3).mp4", "out/b.mp4"}},
  });
}

// An output folder that is itself a link is where the user wants the outputs: what it
// holds is found by the files' identities, whatever the names spell.
TEST_F(LinksOnDisk, AnOutputFolderThatIsALinkLeadsToTheListedInputs) {
  // The a.avi row gets linked/a.mp4. For c.avi, linked/c.mp4 is the listed in/c.mp4 through the
  // link, so it becomes (2). The c.mp4 row's output would be itself, so .mp4 is appended.
  Check({{"the output folder is a link to the inputs' folder",
          {{"linked", Kind::FolderLink, "in"}},
          {"in/a.avi", "in/c.avi", "in/c.mp4"},
          {"linked/a.mp4", "linked/c (2).mp4", "in/c.mp4.mp4"}}},
        "linked");
}

#ifndef _WIN32
// Only a scratch folder with "in" made. Each test writes its own files in root.
class OnDiskNames : public testing::Test {
protected:
  void SetUp() override { fs::create_directories(root_ / "in"); }
  ScratchFolder scratch_;
  const fs::path root_ = scratch_.Path();
};

// Only what the run converts or writes counts: an old result beside it is replaced, and
// the user's original, spelt through "..", is not.
TEST_F(OnDiskNames, OnlyFilesOfTheRunAreReasonsToNumber) {
  // The files sit directly in root. "in" exists only so the ".." detour resolves.
  for (const char* name : {"holiday.mp4", "holiday.avi", "old.mp4", "old.avi"})
    std::ofstream(root_ / name) << "video";
  const DiskSameFileTest disk(CodePage::Utf8());
  // Names root through "in/..", so the output folder's bytes never match the inputs' folder.
  const std::string detour = (root_ / "in" / "..").string();
  const BatchCase c{"",
                    PathStyle::Posix,
                    &CodePage::Utf8(),
                    detour,
                    {{(root_ / "holiday.avi").string(), ".mp4"},
                     {(root_ / "holiday.mp4").string(), ".mp4"},
                     {(root_ / "old.avi").string(), ".mp4"}},
                    {}};
  const std::vector<BuiltCommandLine> built = Batch(c, disk);
  // root/holiday.mp4 is a listed input reached through the detour, so holiday.avi is numbered.
  // Old.mp4 is no input of the run, so old.avi's output takes its name.
  EXPECT_EQ(built[0].output_path, detour + "/holiday (2).mp4");
  EXPECT_EQ(built[1].output_path, (root_ / "holiday.mp4.mp4").string());
  EXPECT_EQ(built[2].output_path, detour + "/old.mp4");
}
#endif

}  // namespace
}  // namespace morvex

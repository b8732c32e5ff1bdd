#include "presets/temporary_output.h"

#include <gtest/gtest.h>

#include <string>

#include "presets/batch_plan.h"
#include "same_file_fakes.h"

namespace morvex {
namespace {

using testing_support::FakeDisk;
using testing_support::Sjis;

// Beside the output, hidden, ours, and ending as the output does, so that the converter picks
// the same container; a CP932 name whose second byte is a backslash stays whole.
TEST(TemporaryOutput, HiddenBesideTheOutputAndEndingAsItDoes) {
  const struct {
    PathStyle style;
    const CodePage& cp;
    std::string output;
    std::string temporary;
  } cases[] = {
      {PathStyle::Posix, CodePage::Utf8(), "/out/clip.mp4", "/out/.morvex-output-7-2-clip.mp4"},
      {PathStyle::Posix, CodePage::Utf8(), "/clip.tar.mkv", "/.morvex-output-7-2-clip.tar.mkv"},
      {PathStyle::Windows, CodePage::Cp932(), "D:\\clip.mp4", "D:\\.morvex-output-7-2-clip.mp4"},
      {PathStyle::Windows, CodePage::Cp932(), Sjis("E:\\表\\表ソ.mp4"),
       Sjis("E:\\表\\.morvex-output-7-2-表ソ.mp4")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TemporaryOutputPath(c.output, ".mp4", "7-2", c.style, c.cp), c.temporary) << c.output;
}

// A name at the system's limit still has room: the temporary one keeps the container only.
TEST(TemporaryOutput, ANameAtTheLimitKeepsOnlyTheContainer) {
  const std::string longest(kLongestFileName - 4, 'x');
  const std::string temporary = TemporaryOutputPath("/out/" + longest + ".mkv", ".mkv", "7-2",
                                                    PathStyle::Posix, CodePage::Utf8());
  EXPECT_EQ(temporary, "/out/.morvex-output-7-2-.mkv");
  const std::string fits(kLongestFileName - 24 - 4, 'y');
  EXPECT_EQ(TemporaryOutputPath("/out/" + fits + ".mkv", ".mkv", "7-2", PathStyle::Posix,
                                CodePage::Utf8()),
            "/out/.morvex-output-7-2-" + fits + ".mkv");
}

// A name taken on disk by the time the output is whole gives way to the next free one, also
// past names the run has taken itself.
TEST(BatchPlan, AnotherNameIsFreeOnDiskAndInTheRun) {
  FakeDisk disk;
  disk.File("/out/clip (2).mp4", {1, 2});
  BatchPlan plan({"/conv", "/out", "", "", "", ".mp4"}, BatchUse::Run, PathStyle::Posix,
                 CodePage::Utf8(), disk);
  plan.ListInput("/a/clip.avi");
  plan.ListInput("/b/other.avi");
  EXPECT_EQ(plan.NextRow("/a/clip.avi").output_path, "/out/clip.mp4");
  EXPECT_EQ(plan.AnotherName("/out/clip.mp4"), "/out/clip (3).mp4");
  EXPECT_EQ(plan.AnotherName("/out/clip.mp4"), "/out/clip (4).mp4");
  EXPECT_EQ(plan.NextRow("/b/other.avi").output_path, "/out/other.mp4");
}

}  // namespace
}  // namespace morvex

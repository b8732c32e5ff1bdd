/*
 * Tests DiskSameFileTest, which takes paths as bytes in the system code page and tells whether two
 * of them name one file, whether a name is itself a symbolic link, and what identity the file it
 * leads to has. The fixture makes a scratch folder with a subfolder and two files of equal
 * content, and every filesystem path passes through Ansi before it is handed over. Cases cover
 * hard links, dot segments, symbolic links (skipped where they cannot be made), missing and
 * dangling targets, link loops, an embedded NUL byte and Japanese names.
 */
#include "platform/same_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace morvex {
namespace {

namespace fs = std::filesystem;

// Paths as the program holds them: bytes in the system code page.
std::string Ansi(const fs::path& path) {
  // u8string gives the path's UTF-8 bytes, copied into a std::string for FromUnicode to convert.
  const std::u8string utf8 = path.u8string();
  return CodePage::System().FromUnicode(std::string(utf8.begin(), utf8.end()));
}

class SameFileOnDisk : public testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(root_ / "sub");
    Write(root_ / "clip.avi", "video");
    // With equal content, a comparison of bytes could not tell the two files apart.
    Write(root_ / "other.avi", "video");  // same content, still another file
  }

  static void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  bool Same(const fs::path& a, const fs::path& b) const { return test_.Same(Ansi(a), Ansi(b)); }

  ScratchFolder scratch_;
  const fs::path root_ = scratch_.Path();
  // Built with the same code page that Ansi converts to, so paths are read back as they were
  // written.
  DiskSameFileTest test_{CodePage::System()};
};

TEST_F(SameFileOnDisk, OneFileUnderEverySpelling) {
  const fs::path clip = root_ / "clip.avi";
  // A hard link is another name for the same file, so it has the same identity.
  fs::create_hard_link(clip, root_ / "hard.avi");

  EXPECT_TRUE(Same(clip, clip));
  EXPECT_TRUE(Same(clip, root_ / "hard.avi"));
  EXPECT_TRUE(Same(root_ / "hard.avi", clip));
  // The route through sub/.. ends at clip.avi, so spelling alone does not decide.
  EXPECT_TRUE(Same(root_ / "sub" / ".." / "clip.avi", clip));
  EXPECT_TRUE(Same(clip, root_ / "." / "sub" / ".." / "clip.avi"));
}

TEST_F(SameFileOnDisk, SymbolicLinkLeadsToItsTarget) {
  // The third argument marks a link to a folder; if either link fails, as without the right to
  // make links, the test is skipped.
  if (!MakeSymbolicLink(root_ / "clip.avi", root_ / "link.avi") ||
      !MakeSymbolicLink(root_, root_ / "sub" / "folder-link", true))
    GTEST_SKIP() << "symbolic links cannot be made here";

  EXPECT_TRUE(Same(root_ / "link.avi", root_ / "clip.avi"));
  // Resolving a folder link in the middle of a path leads into root_ itself.
  EXPECT_TRUE(Same(root_ / "sub" / "folder-link" / "clip.avi", root_ / "clip.avi"));
  // The link's target has the same content as other.avi but is another file.
  EXPECT_FALSE(Same(root_ / "link.avi", root_ / "other.avi"));
}

// A link is told as a link wherever it leads, also nowhere; a hard link is a file like any.
TEST_F(SameFileOnDisk, SymbolicLinksAreToldWhereverTheyLead) {
  const fs::path clip = root_ / "clip.avi";
  fs::create_hard_link(clip, root_ / "hard.avi");
  if (!MakeSymbolicLink(clip, root_ / "link.avi") ||
      !MakeSymbolicLink(root_ / "gone.avi", root_ / "dangling.avi") ||
      !MakeSymbolicLink(root_ / "loop-b", root_ / "loop-a") ||
      !MakeSymbolicLink(root_ / "loop-a", root_ / "loop-b") ||
      !MakeSymbolicLink(root_ / "sub", root_ / "folder-link", true))
    GTEST_SKIP() << "symbolic links cannot be made here";

  // The name itself is examined: a link counts whether its target exists, loops or is a folder.
  for (const char* link : {"link.avi", "dangling.avi", "loop-a", "folder-link"})
    EXPECT_TRUE(test_.IsSymbolicLink(Ansi(root_ / link))) << link;
  // gone.avi names nothing at all and is still not a link.
  for (const char* other : {"clip.avi", "hard.avi", "sub", "gone.avi"})
    EXPECT_FALSE(test_.IsSymbolicLink(Ansi(root_ / other))) << other;
  EXPECT_FALSE(test_.IsSymbolicLink(""));
  // Read up to the NUL, this would name link.avi; the trailing byte makes it refer to no file.
  EXPECT_FALSE(test_.IsSymbolicLink(Ansi(root_ / "link.avi") + std::string(1, '\0')));

  // IdentityOf follows links: the link and the hard link share clip.avi's identity, while a
  // dangling link and a loop give none.
  const std::optional<FileIdentity> file = test_.IdentityOf(Ansi(clip));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(test_.IdentityOf(Ansi(root_ / "link.avi")), file);
  EXPECT_EQ(test_.IdentityOf(Ansi(root_ / "hard.avi")), file);
  EXPECT_NE(test_.IdentityOf(Ansi(root_ / "other.avi")), file);
  EXPECT_EQ(test_.IdentityOf(Ansi(root_ / "dangling.avi")), std::nullopt);
  EXPECT_EQ(test_.IdentityOf(Ansi(root_ / "loop-a")), std::nullopt);
  EXPECT_EQ(test_.IdentityOf(Ansi(root_ / "folder-link")), test_.IdentityOf(Ansi(root_ / "sub")));
}

TEST_F(SameFileOnDisk, DifferentOrMissingFilesAreNotTheSame) {
  const fs::path clip = root_ / "clip.avi";
  const fs::path missing = root_ / "clip.mp4";

  EXPECT_FALSE(Same(clip, root_ / "other.avi"));
  EXPECT_FALSE(Same(clip, missing));
  EXPECT_FALSE(Same(missing, clip));
  // A path that names nothing is not "the same" even as itself.
  EXPECT_FALSE(Same(missing, missing));
  EXPECT_FALSE(test_.Same("", ""));
  // A file and a folder are never the same.
  EXPECT_FALSE(Same(clip, root_ / "sub"));
}

TEST_F(SameFileOnDisk, ByteZeroDoesNotCutTheNameShort) {
  // Cut at the NUL, the second path would be the first one.
  const std::string clip = Ansi(root_ / "clip.avi");
  EXPECT_FALSE(test_.Same(clip, clip + std::string(1, '\0') + ".mp4"));
}

TEST_F(SameFileOnDisk, JapaneseNamesInTheSystemCodePage) {
  const CodePage& cp = CodePage::System();
  // A round trip that changes the text means the code page loses these characters.
  if (cp.ToUnicode(cp.FromUnicode("表ソ能")) != "表ソ能")
    GTEST_SKIP() << "the system code page cannot hold Japanese names";
  // u8 literals name the files in Unicode whatever the code page; Ansi converts them back to it.
  const fs::path name = root_ / fs::path(u8"表.avi");
  Write(name, "video");
  fs::create_hard_link(name, root_ / fs::path(u8"ソ能.avi"));

  EXPECT_TRUE(Same(name, root_ / fs::path(u8"ソ能.avi")));
  EXPECT_FALSE(Same(name, root_ / "clip.avi"));
}

#ifdef _WIN32
TEST_F(SameFileOnDisk, LetterCaseDoesNotMatterOnWindows) {
  // Windows file names ignore letter case, so both spellings open one file.
  EXPECT_TRUE(Same(root_ / "clip.avi", root_ / "CLIP.AVI"));
}
#endif

}  // namespace
}  // namespace morvex

/*
 * Checks that MoveWithoutReplacing moves a file only onto a free name, reporting Moved, NameTaken
 * or Failed, while MoveReplacing takes the name over whatever stands there. Content and Write read
 * and write whole files in binary mode, so the bytes compared are exactly those written.
 */
#include "platform/output_move.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Whatever stands at the new name stays as it is, and so does the file to be moved.
TEST(OutputMove, NothingAtTheNewNameIsEverReplaced) {
  const ScratchFolder scratch;
  const fs::path from = scratch.Path() / ".morvex-1-1-clip.mp4";
  const fs::path to = scratch.Path() / "clip.mp4";

  Write(from, "converted");
  EXPECT_EQ(MoveWithoutReplacing(from, to), OutputMove::Moved);
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(Content(to), "converted");

  Write(from, "second");
  // The same source name is reused with new bytes; refused, both files keep their own content.
  EXPECT_EQ(MoveWithoutReplacing(from, to), OutputMove::NameTaken) << "a file";
  EXPECT_EQ(Content(to), "converted");
  EXPECT_EQ(Content(from), "second");

  const fs::path folder = scratch.Path() / "folder.mp4";
  fs::create_directory(folder);
  EXPECT_EQ(MoveWithoutReplacing(from, folder), OutputMove::NameTaken) << "a folder";
  EXPECT_TRUE(fs::is_directory(folder));

  const fs::path dangling = scratch.Path() / "dangling.mp4";
  // Skipped where links cannot be made; a link leading nowhere still takes the name, and
  // symlink_status looks at the link itself rather than its target.
  if (MakeSymbolicLink(scratch.Path() / "nowhere", dangling)) {
    EXPECT_EQ(MoveWithoutReplacing(from, dangling), OutputMove::NameTaken) << "a dangling link";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
  }
  EXPECT_EQ(Content(from), "second");

  // A missing source with a free new name is Failed, not NameTaken: the name check alone does not
  // decide the result.
  EXPECT_EQ(MoveWithoutReplacing(scratch.Path() / "missing.mp4", scratch.Path() / "free.mp4"),
            OutputMove::Failed);
}

TEST(OutputMove, ReplacingTakesTheName) {
  const ScratchFolder scratch;
  const fs::path from = scratch.Path() / ".morvex-1-1-clip.mp4";
  const fs::path to = scratch.Path() / "clip.mp4";
  Write(to, "old result");
  Write(from, "new result");
  // Unlike MoveWithoutReplacing this returns only success or failure.
  EXPECT_TRUE(MoveReplacing(from, to));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(Content(to), "new result");
}

}  // namespace
}  // namespace morvex

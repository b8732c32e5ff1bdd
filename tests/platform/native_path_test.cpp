#include "platform/native_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A program kept in a folder whose name the system's code page may lack ("é" has no place
// in code page 932, an emoji in none) is still found by the code-page path of it.
TEST(CodePagePathOf, NamesTheSameFileInTheSystemsCodePage) {
  const ScratchFolder scratch;
  const CodePage& cp = CodePage::System();
  for (const char* folderName : {"tools", "José \xF0\x9F\x98\x80 tools"}) {
    const std::filesystem::path folder =
        scratch.Path() / std::u8string(reinterpret_cast<const char8_t*>(folderName));
    ASSERT_TRUE(std::filesystem::create_directory(folder)) << folderName;
    const std::filesystem::path program = folder / "morvex.exe";
    std::ofstream(program) << "program";

    const std::string ansi = CodePagePathOf(Utf8Of(program), cp);
    ASSERT_FALSE(ansi.empty()) << folderName;
    EXPECT_EQ(cp.FromUnicode(cp.ToUnicode(ansi)), ansi) << folderName;
    EXPECT_TRUE(std::filesystem::equivalent(NativePath(ansi, cp), program)) << folderName;
  }
}

TEST(CodePagePathOf, APathThatFitsIsKeptAsItIs) {
  const ScratchFolder scratch;
  const std::string path = Utf8Of(scratch.Path() / "a b.exe");
  EXPECT_EQ(CodePagePathOf(path, CodePage::System()), CodePage::System().FromUnicode(path));
}

}  // namespace
}  // namespace morvex

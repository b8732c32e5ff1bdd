// Starting programs from exact bytes is a POSIX matter: Windows passes text.
#ifndef _WIN32

#include "platform/exec_bytes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace morvex {
namespace {

namespace fs = std::filesystem;

struct SearchCase {
  std::string name;
  std::string searchPath;  // "@" stands for the scratch folder
  std::string expected;    // likewise
};

std::string Expand(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    text.replace(at, 1, root);
  return text;
}

// The same name in several folders: only a regular file we may execute counts, in the
// order of the search path.
TEST(FindProgram, TakesTheFirstExecutableFileAlongTheSearchPath) {
  const ScratchFolder folder;
  const fs::path& root = folder.Path();
  for (const char* sub : {"plain", "dir", "exe", "later"}) fs::create_directories(root / sub);
  const auto file = [&](const fs::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
  };
  file(root / "plain" / "tool", false);
  fs::create_directories(root / "dir" / "tool");
  file(root / "exe" / "tool", true);
  file(root / "later" / "tool", true);
  file(root / "exe" / "\x82\xA0", true);

  const std::vector<SearchCase> cases = {
      {"tool", "@/plain:@/dir:@/exe:@/later", "@/exe/tool"},
      {"tool", "::@/plain::@/exe/:", "@/exe/tool"},
      {"tool", "plain:later", "@/later/tool"},
      {"\x82\xA0", "@/later:@/exe", "@/exe/\x82\xA0"},
      {"tool", "@/plain:@/dir", "tool"},
      {"tool", "", "tool"},
      {"./tool", "@/exe", "./tool"},
      {"@/plain/tool", "@/exe", "@/plain/tool"},
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(FindProgram(Expand(c.name, root), Expand(c.searchPath, root), root.native()),
              Expand(c.expected, root))
        << c.name << " in " << c.searchPath;
  }
}

}  // namespace
}  // namespace morvex

#endif  // _WIN32

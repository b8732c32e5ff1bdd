#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "text/codepage.h"

namespace morvex {
namespace {

// A user's folder named in Japanese reaches the message as itself, whatever the code page
// and whatever path::string() would have given.
TEST(PathToUnicode, ShowsAJapaneseFolderAsItIs) {
  const std::string folder = "\xE7\x94\xB0\xE4\xB8\xAD";  // 田中
#ifdef _WIN32
  const std::filesystem::path path = std::filesystem::path(L"C:\\Users\\\u7530\u4e2d") / L"logs";
  EXPECT_EQ(PathToUnicode(path), "C:\\Users\\" + folder + "\\logs");
#else
  if (!CodePage::System().IsUtf8()) GTEST_SKIP() << "the locale's names are not UTF-8";
  const std::filesystem::path path = std::filesystem::path("/home") / folder / "logs";
  EXPECT_EQ(PathToUnicode(path), "/home/" + folder + "/logs");
#endif
}

TEST(PathToUnicode, ReplacesWhatDoesNotDecode) {
#ifdef _WIN32
  // A surrogate without its other half may name a file on Windows.
  const std::filesystem::path path(
      std::wstring(L"a\xD800"
                   L"b"));
#else
  if (!CodePage::System().IsUtf8()) GTEST_SKIP() << "the locale's names are not UTF-8";
  const std::filesystem::path path(
      "a\xFF"
      "b");
#endif
  EXPECT_EQ(PathToUnicode(path),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace morvex

/*
 * Tests AbsoluteArgument, which turns a command-line file argument into a path that can only mean
 * a file: arguments such as "-", "-i", "pipe:0" or "concat:..." come out with the folder in front,
 * while already absolute paths pass through.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/command_line_files.h"

namespace morvex {
namespace {

TEST(AbsoluteArgument, NamesCanOnlyMeanTheirFile) {
  struct Case {
    const char* argument;
    const char* folder;
    PathStyle style;
    const char* expected;
  };
  // The Posix cases keep "../" and a leading blank as given. The Windows cases turn forward
  // slashes into backslashes, let a leading backslash take only the folder's drive, keep UNC
  // names, and return a drive-relative "C:clip.avi" unchanged. An empty folder becomes "." plus
  // the style's separator.
  const Case cases[] = {
      {"/v/clip.avi", "/home/u", PathStyle::Posix, "/v/clip.avi"},
      {"clip.avi", "/home/u", PathStyle::Posix, "/home/u/clip.avi"},
      {"-", "/home/u", PathStyle::Posix, "/home/u/-"},
      {"-i", "/home/u", PathStyle::Posix, "/home/u/-i"},
      {"pipe:0", "/home/u", PathStyle::Posix, "/home/u/pipe:0"},
      {"concat:a.avi|b.avi", "/home/u", PathStyle::Posix, "/home/u/concat:a.avi|b.avi"},
      {" lead.avi", "/home/u", PathStyle::Posix, "/home/u/ lead.avi"},
      {"../up.avi", "/home/u/", PathStyle::Posix, "/home/u/../up.avi"},
      {"x.avi", "/", PathStyle::Posix, "/x.avi"},
      {"C:\\v\\clip.avi", "D:\\work", PathStyle::Windows, "C:\\v\\clip.avi"},
      {"c:/v/clip.avi", "D:\\work", PathStyle::Windows, "c:\\v\\clip.avi"},
      {"v/clip.avi", "D:\\work", PathStyle::Windows, "D:\\work\\v\\clip.avi"},
      {"//server/share/a.avi", "D:\\work", PathStyle::Windows, "\\\\server\\share\\a.avi"},
      {"\\\\server\\share\\a.avi", "D:\\work", PathStyle::Windows, "\\\\server\\share\\a.avi"},
      {"\\v\\a.avi", "D:\\work", PathStyle::Windows, "D:\\v\\a.avi"},
      {"clip.avi", "D:\\work", PathStyle::Windows, "D:\\work\\clip.avi"},
      {"clip.avi", "D:\\", PathStyle::Windows, "D:\\clip.avi"},
      {"-", "D:\\work", PathStyle::Windows, "D:\\work\\-"},
      {"pipe:0", "D:\\work", PathStyle::Windows, "D:\\work\\pipe:0"},
      {"C:clip.avi", "D:\\work", PathStyle::Windows, "C:clip.avi"},
      {"-", "", PathStyle::Posix, "./-"},
      {"concat:a|b", "", PathStyle::Windows, ".\\concat:a|b"},
  };
  // Every case here uses the UTF-8 code page; only the next test needs CP932 bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(AbsoluteArgument(c.argument, c.folder, c.style, CodePage::Utf8()), c.expected)
        << c.argument << " in " << c.folder;
  }
}

// A folder whose last character is a double-byte one with a backslash for its second byte
// ("表" is 0x95 0x5C in CP932) still gets its delimiter.
TEST(AbsoluteArgument, TrailBytesAreNoDelimiters) {
  const std::string folder = "D:\\\x95\x5c";
  EXPECT_EQ(AbsoluteArgument("a.avi", folder, PathStyle::Windows, CodePage::Cp932()),
            folder + "\\a.avi");
  // A folder that already ends in a real backslash gets no second one.
  EXPECT_EQ(AbsoluteArgument("a.avi", folder + "\\", PathStyle::Windows, CodePage::Cp932()),
            folder + "\\a.avi");
}

}  // namespace
}  // namespace morvex

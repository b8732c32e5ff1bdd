/*
 * Checks the fixed per-style rules. Windows ends a name after a backslash or a colon but separates
 * folders with either slash, while POSIX uses '/' alone for both. Each style also has its own
 * converter file name and default output folder. The Windows default is a fixed drive root
 * whatever home folder is passed, and POSIX returns the home folder as given.
 */
#include "text/path_style.h"

#include <gtest/gtest.h>

namespace morvex {
namespace {

TEST(PathStyle, DelimitersAndSeparators) {
  EXPECT_TRUE(IsNameDelimiter(PathStyle::Windows, '\\'));
  EXPECT_TRUE(IsNameDelimiter(PathStyle::Windows, ':'));
  // '/' separates Windows folders but does not end a name there, so a file name is only split off
  // after '\\' or ':'.
  EXPECT_FALSE(IsNameDelimiter(PathStyle::Windows, '/'));
  EXPECT_TRUE(IsNameDelimiter(PathStyle::Posix, '/'));
  EXPECT_FALSE(IsNameDelimiter(PathStyle::Posix, '\\'));
  EXPECT_FALSE(IsNameDelimiter(PathStyle::Posix, ':'));
  EXPECT_EQ(NameDelimiters(PathStyle::Windows), "\\:");
  EXPECT_EQ(NameDelimiters(PathStyle::Posix), "/");
  EXPECT_FALSE(IsNameDelimiter(PathStyle::Windows, '\0'));
  EXPECT_TRUE(IsFolderSeparator(PathStyle::Windows, '\\'));
  EXPECT_TRUE(IsFolderSeparator(PathStyle::Windows, '/'));
  EXPECT_FALSE(IsFolderSeparator(PathStyle::Windows, ':'));
  EXPECT_TRUE(IsFolderSeparator(PathStyle::Posix, '/'));
  EXPECT_FALSE(IsFolderSeparator(PathStyle::Posix, '\\'));
  EXPECT_EQ(FolderSeparator(PathStyle::Windows), '\\');
  EXPECT_EQ(FolderSeparator(PathStyle::Posix), '/');
  // The converter's file name carries .exe only in the Windows style.
  EXPECT_EQ(ConverterFileName(PathStyle::Windows), "ffmpeg.exe");
  EXPECT_EQ(ConverterFileName(PathStyle::Posix), "ffmpeg");
  EXPECT_EQ(DefaultOutputFolder(PathStyle::Windows, "/home/u"), "D:\\");
  EXPECT_EQ(DefaultOutputFolder(PathStyle::Posix, "/home/u"), "/home/u");
}

}  // namespace
}  // namespace morvex

/*
 * Tests how an executable's path yields its folder and the preset and converter paths beside it,
 * how ApplicationTitle cuts the executable's name, which run mode RunModeFor gives for 1 and 2,
 * and the full stop ErrorBoxText appends.
 */
#include "app/app_paths.h"

#include <gtest/gtest.h>

#include "app/error_text.h"
#include "app/run_mode.h"

namespace morvex {
namespace {

TEST(AppPaths, FilesLieBesideTheExecutable) {
  struct Case {
    const char* exe;
    PathStyle style;
    const CodePage* cp;
    const char* folder;
    const char* converter;
  };
  const Case cases[] = {
      {"C:\\Tools\\conv\\morvex.exe", PathStyle::Windows, &CodePage::Cp932(), "C:\\Tools\\conv\\",
       "C:\\Tools\\conv\\ffmpeg.exe"},
      // 表 ends in the backslash byte: the folder must not be cut inside it.
      {"C:\\表\\morvex.exe", PathStyle::Windows, &CodePage::Cp932(), "C:\\\x95\x5C\\",
       "C:\\\x95\x5C\\ffmpeg.exe"},
      {"C:\\表", PathStyle::Windows, &CodePage::Cp932(), "C:\\", "C:\\ffmpeg.exe"},
      {"/opt/mor vex/bin/morvex", PathStyle::Posix, &CodePage::Utf8(), "/opt/mor vex/bin/",
       "/opt/mor vex/bin/ffmpeg"},
      // A folder the code page cannot spell names no existing file.
      {"C:\\d€\\morvex.exe", PathStyle::Windows, &CodePage::Cp932(), "C:\\d?\\",
       "C:\\d?\\ffmpeg.exe"},
  };
  for (const Case& c : cases) {
    // The executable path is given in UTF-8, but the expected results are in the code page's
    // bytes, so the CP932 cases compare against raw byte strings.
    const AppPaths paths = MakeAppPaths(c.exe, c.style, *c.cp);
    EXPECT_EQ(paths.ExeFolder, c.folder) << c.exe;
    EXPECT_EQ(paths.PresetFile, std::string(c.folder) + "setting.ini") << c.exe;
    EXPECT_EQ(paths.ConverterFile, c.converter) << c.exe;
  }
}

TEST(AppPaths, TitleAndRunMode) {
  EXPECT_EQ(ApplicationTitle("morvex.exe"), "morvex");
  // An all-capital name comes back with only its first letter capital, and the name ends at its
  // first dot, as "my.tool.exe" shows.
  EXPECT_EQ(ApplicationTitle("MORVEX.EXE"), "Morvex");
  EXPECT_EQ(ApplicationTitle("morvex"), "morvex");
  EXPECT_EQ(ApplicationTitle("my.tool.exe"), "my");
  EXPECT_EQ(RunModeFor(1), RunMode::Interactive);
  EXPECT_EQ(RunModeFor(2), RunMode::Unattended);
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("Done!"), "Done!");  // '!' sorts before '.'
  EXPECT_EQ(ErrorBoxText("見つかりません"), "見つかりません.");
  EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace morvex

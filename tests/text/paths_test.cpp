/*
 * Checks path helpers that scan Windows paths byte by byte under CP932, where a second byte may
 * equal the backslash, and POSIX paths, where only '/' ends a name. FileNameOf, ReplaceExtension
 * and FolderPrefixLength split at the last name delimiter that is a whole character.
 * HasDriveLetter, EndsWithFolderSeparator and IsAbsoluteFolder classify folders. JoinFolderAndName
 * and PathInFolder put a folder and a name together under different rules.
 */
#include "text/paths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/cp932_text.h"

namespace morvex {
namespace {

using testing_support::Sjis;

// Shorthand for the CP932 code page used by most cases, the POSIX ones included.
const CodePage& Cp932() {
  return CodePage::Cp932();
}

// One style, an input path and the expected result, shared by the tests that map a path to one
// string.
struct PathCase {
  PathStyle style;
  std::string path;
  std::string expected;
};

TEST(FileNameOf, TakesWhatFollowsTheLastNameDelimiter) {
  // Under CP932, 能 and 表 end in 5C yet do not end the name, while 亜's two lead-range bytes pair
  // up, so the backslash after 亜 does end one. Under POSIX, '\\' and ':' are ordinary name bytes,
  // so a whole Windows path is one name.
  const std::vector<PathCase> cases = {
      {PathStyle::Windows, R"(D:\video\clip.avi)", "clip.avi"},
      {PathStyle::Windows, "D:clip.avi", "clip.avi"},
      {PathStyle::Windows, "clip.avi", "clip.avi"},
      {PathStyle::Windows, R"(D:\video\)", ""},
      {PathStyle::Windows, Sjis(R"(D:\ソフト\能.avi)"), Sjis("能.avi")},
      {PathStyle::Windows, Sjis(R"(D:\video\表)"), Sjis("表")},
      {PathStyle::Windows, Sjis(R"(D:\亜\clip.avi)"), "clip.avi"},
      {PathStyle::Windows, Sjis(R"(D:\亜表)"), Sjis("亜表")},
      {PathStyle::Posix, "/home/u/clip.avi", "clip.avi"},
      {PathStyle::Posix, R"(/home/u/a\b:c.avi)", R"(a\b:c.avi)"},
      {PathStyle::Posix, R"(D:\video\clip.avi)", R"(D:\video\clip.avi)"},
      {PathStyle::Posix, "/", ""},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(FileNameOf(c.path, c.style, Cp932()), c.expected) << c.path;
  EXPECT_EQ(FileNameOf("/home/u/動画/表.avi", PathStyle::Posix, CodePage::Utf8()), "表.avi");
}

TEST(ReplaceExtension, ReplacesOnlyTheFileNamesLastExtension) {
  // Only a dot inside the file name counts, so D:\a.b\c gains .mp4 because its dot lies in a
  // folder. Only the last extension is replaced (x.tar.gz gives x.tar.mp4), and a name that is all
  // extension, such as .avi, has it replaced too.
  const std::vector<PathCase> cases = {
      {PathStyle::Windows, R"(D:\a.b\c)", R"(D:\a.b\c.mp4)"},
      {PathStyle::Windows, R"(D:\v\x.tar.gz)", R"(D:\v\x.tar.mp4)"},
      {PathStyle::Windows, "D:.avi", "D:.mp4"},
      {PathStyle::Windows, "D:clip", "D:clip.mp4"},
      {PathStyle::Windows, Sjis(R"(D:\v.1\表)"), Sjis(R"(D:\v.1\表.mp4)")},
      {PathStyle::Windows, Sjis(R"(D:\v\能.avi)"), Sjis(R"(D:\v\能.mp4)")},
      {PathStyle::Windows, R"(D:\v\a.b\c)", R"(D:\v\a.b\c.mp4)"},
      // A backslash is part of a POSIX name, so the dot before it still counts.
      {PathStyle::Posix, R"(/v/a.b\c)", "/v/a.mp4"},
      {PathStyle::Posix, "/a.b/c", "/a.b/c.mp4"},
      {PathStyle::Posix, "/v/.avi", "/v/.mp4"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(ReplaceExtension(c.path, ".mp4", c.style, Cp932()), c.expected) << c.path;
}

// POSIX names need not be UTF-8: with the UTF-8 code page the bytes are scanned as they
// are, and an output keeps the input's own bytes.
TEST(ReplaceExtension, KeepsNamesThatAreNotUtf8) {
  const CodePage& utf8 = CodePage::Utf8();
  for (const std::string name : {"\x82\xA0\x82\xA2", "caf\xE9", "\xE9.\xE9", "\xC3"}) {
    const std::string path = "/v/" + name + ".avi";
    // FileNameOf drops the three bytes of "/v/", so the expected name is the path from offset 3.
    EXPECT_EQ(FileNameOf(path, PathStyle::Posix, utf8), path.substr(3)) << name;
    EXPECT_EQ(ReplaceExtension(path, ".mp4", PathStyle::Posix, utf8), "/v/" + name + ".mp4")
        << name;
  }
}

TEST(FolderPrefixLength, EndsAfterTheLastNameDelimiter) {
  const std::vector<PathCase> cases = {
      {PathStyle::Windows, R"(C:\Tools\morvex.exe)", R"(C:\Tools\)"},
      {PathStyle::Windows, Sjis(R"(C:\表\morvex.exe)"), Sjis(R"(C:\表\)")},
      {PathStyle::Windows, Sjis(R"(C:\表)"), R"(C:\)"},
      {PathStyle::Windows, "C:morvex.exe", "C:"},
      {PathStyle::Windows, "morvex.exe", ""},
      {PathStyle::Posix, "/opt/mor vex/bin/morvex", "/opt/mor vex/bin/"},
      {PathStyle::Posix, R"(/opt/a\b)", "/opt/"},
      {PathStyle::Posix, "morvex", ""},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(FolderPrefixLength(c.path, c.style, Cp932()), c.expected.size()) << c.path;
}

TEST(HasDriveLetter, IsALetterAndAColon) {
  // Only an ASCII letter followed by a colon in the first two bytes counts; a UTF-8 character
  // before a colon does not.
  const struct {
    const char* path;
    bool expected;
  } cases[] = {
      {"C:\\v", true}, {"c:", true}, {"z:clip", true},         {"1:", false},    {":", false},
      {"C", false},    {"", false},  {"\xE8\xA1\xA8:", false}, {"\\\\s", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasDriveLetter(c.path), c.expected) << c.path;
}

TEST(EndsWithFolderSeparator, TakesOnlyAWholeCharacter) {
  const struct {
    // A final 5C counts only when it starts a character, so D:\表 does not end in a separator under
    // CP932. A bare "D:" does not either, and POSIX takes only '/'.
    PathStyle style;
    std::string folder;
    bool expected;
  } cases[] = {
      {PathStyle::Windows, R"(D:\work\)", true},
      {PathStyle::Windows, "D:/work/", true},
      {PathStyle::Windows, Sjis(R"(D:\表)"), false},
      {PathStyle::Windows, Sjis(R"(D:\表\)"), true},
      {PathStyle::Windows, "D:", false},
      {PathStyle::Windows, "", false},
      {PathStyle::Posix, "/home/u/", true},
      {PathStyle::Posix, R"(/home/u\)", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EndsWithFolderSeparator(c.folder, c.style, Cp932()), c.expected) << c.folder;
}

// An output folder is used as typed: anything but an absolute folder would put the outputs
// wherever the program happened to be started, or into the root folder.
TEST(IsAbsoluteFolder, NamesOneFolderWhereverTheProgramStarts) {
  // On Windows a folder is absolute with a drive letter, colon and separator, or as \\server\share
  // with a non-empty server and share and a single separator between them, either slash serving.
  // In \\表s the 5C of 表 is a second byte, so no separator follows the server. On POSIX only a
  // leading '/' counts.
  const struct {
    PathStyle style;
    std::string folder;
    bool expected;
  } cases[] = {
      {PathStyle::Windows, DefaultOutputFolder(PathStyle::Windows, ""), true},
      {PathStyle::Windows, R"(E:\out)", true},
      {PathStyle::Windows, R"(e:\out\sub\)", true},
      {PathStyle::Windows, "D:/out", true},
      {PathStyle::Windows, Sjis(R"(D:\表)"), true},
      {PathStyle::Windows, R"(\\server\share)", true},
      {PathStyle::Windows, R"(\\server\share\out)", true},
      {PathStyle::Windows, "//server/share", true},
      // 表 ends in 5C, the backslash's byte: the server's name goes on after it.
      {PathStyle::Windows, Sjis(R"(\\表\share)"), true},
      {PathStyle::Windows, Sjis(R"(\\表s)"), false},
      {PathStyle::Windows, "", false},
      {PathStyle::Windows, "out", false},
      {PathStyle::Windows, R"(.\out)", false},
      {PathStyle::Windows, R"(\out)", false},
      {PathStyle::Windows, "/out", false},
      {PathStyle::Windows, "D:", false},
      {PathStyle::Windows, "D:out", false},
      {PathStyle::Windows, Sjis("D:表"), false},
      {PathStyle::Windows, R"(1:\out)", false},
      {PathStyle::Windows, Sjis(R"(表:\out)"), false},
      {PathStyle::Windows, R"(\\)", false},
      {PathStyle::Windows, R"(\\server)", false},
      {PathStyle::Windows, R"(\\server\)", false},
      {PathStyle::Windows, R"(\\\share)", false},
      {PathStyle::Windows, R"(\\server\\share)", false},
      {PathStyle::Posix, "/", true},
      {PathStyle::Posix, "/home/u/出力", true},
      {PathStyle::Posix, "//server/share", true},
      {PathStyle::Posix, "", false},
      {PathStyle::Posix, "out", false},
      {PathStyle::Posix, "./out", false},
      {PathStyle::Posix, "~/out", false},
      {PathStyle::Posix, " /out", false},
      {PathStyle::Posix, R"(D:\out)", false},
      {PathStyle::Posix, R"(\\server\share)", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAbsoluteFolder(c.folder, c.style, Cp932()), c.expected) << c.folder;
  // Under UTF-8 the literal 表 holds no 5C byte, so the first check rests on the plain
  // server-and-share form, and the second shows a bare name is relative.
  EXPECT_TRUE(IsAbsoluteFolder(R"(\\表\share)", PathStyle::Windows, CodePage::Utf8()));
  EXPECT_FALSE(IsAbsoluteFolder("出力", PathStyle::Posix, CodePage::Utf8()));
}

TEST(JoinFolderAndName, PutsASeparatorUnlessTheFolderIsARoot) {
  const struct {
    PathStyle style;
    const CodePage* cp;
    std::string folder;
    std::string expected;
  } cases[] = {
      {PathStyle::Windows, &Cp932(), R"(E:\out)", R"(E:\out\clip)"},
      {PathStyle::Windows, &Cp932(), R"(D:\)", R"(D:\clip)"},
      {PathStyle::Windows, &Cp932(), R"(E:\out\)", R"(E:\out\\clip)"},
      {PathStyle::Windows, &Cp932(), "abc", "abcclip"},
      {PathStyle::Windows, &Cp932(), Sjis("D:表"), Sjis("D:表clip")},
      {PathStyle::Windows, &Cp932(), Sjis(R"(表\)"), Sjis(R"(表\\clip)")},
      {PathStyle::Windows, &CodePage::Utf8(), "D:表", "D:表clip"},
      {PathStyle::Windows, &Cp932(), "", R"(\clip)"},
      {PathStyle::Posix, &CodePage::Utf8(), "/", "/clip"},
      {PathStyle::Posix, &CodePage::Utf8(), "/home/u", "/home/u/clip"},
      {PathStyle::Posix, &CodePage::Utf8(), "abc", "abc/clip"},
      {PathStyle::Posix, &CodePage::Utf8(), "", "/clip"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JoinFolderAndName(c.folder, "clip", c.style, *c.cp), c.expected) << c.folder;
}

// A folder the program found gets one separator before a name, never two.
TEST(PathInFolder, AddsASeparatorOnlyWhereNoneEndsTheFolder) {
  const struct {
    PathStyle style;
    std::string folder;
    std::string expected;
  } cases[] = {
      {PathStyle::Windows, R"(C:\Program Files\morvex\)", R"(C:\Program Files\morvex\setting.ini)"},
      {PathStyle::Windows, R"(C:\work)", R"(C:\work\setting.ini)"},
      {PathStyle::Windows, "C:/work/", "C:/work/setting.ini"},
      {PathStyle::Windows, "C:", "C:setting.ini"},
      {PathStyle::Windows, "", "setting.ini"},
      // 表 ends in 5C, the backslash's byte, and still ends no folder.
      {PathStyle::Windows, Sjis(R"(C:\表)"), Sjis(R"(C:\表\setting.ini)")},
      {PathStyle::Windows, Sjis(R"(C:\表\)"), Sjis(R"(C:\表\setting.ini)")},
      {PathStyle::Posix, "/usr/lib/morvex/", "/usr/lib/morvex/setting.ini"},
      {PathStyle::Posix, "/", "/setting.ini"},
      {PathStyle::Posix, ".", "./setting.ini"},
      {PathStyle::Posix, R"(/home/u\)", R"(/home/u\/setting.ini)"},
      {PathStyle::Posix, "", "setting.ini"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathInFolder(c.folder, "setting.ini", c.style, Cp932()), c.expected) << c.folder;
}

}  // namespace
}  // namespace morvex

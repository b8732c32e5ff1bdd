/*
 * PathSpellingKey makes a key from a path. On Windows it lowercases ASCII letters only where they
 * are whole single-byte characters under the code page, and keeps second bytes, full-width letters
 * and letters beyond ASCII as they are. On POSIX the path comes back unchanged.
 */
#include "text/path_spelling.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/cp932_text.h"

namespace morvex {
namespace {

using testing_support::Sjis;

TEST(PathSpellingKey, FoldsAsciiLettersOfSingleByteCharactersOnWindows) {
  // Under UTF-8, Ä and É keep their case while the ASCII letters around them fold, so only ASCII
  // is ever folded.
  const struct {
    PathStyle style;
    const CodePage* cp;
    std::string path;
    std::string expected;
    const char* why;
  } cases[] = {
      {PathStyle::Windows, &CodePage::Cp932(), R"(E:\OUT\Clip.MP4)", R"(e:\out\clip.mp4)",
       "ASCII letters"},
      // The second bytes of ア (83 41) and ヂ (83 61) are 'A' and 'a': they stay.
      {PathStyle::Windows, &CodePage::Cp932(), Sjis(R"(E:\ア\ヂ.MP4)"), Sjis(R"(e:\ア\ヂ.mp4)"),
       "second bytes"},
      {PathStyle::Windows, &CodePage::Cp932(), Sjis("ＡＢ.avi"), Sjis("ＡＢ.avi"),
       "full-width letters"},
      {PathStyle::Windows, &CodePage::Utf8(), "C:\\Ä\\É.AVI", "c:\\Ä\\É.avi",
       "letters beyond ASCII"},
      {PathStyle::Posix, &CodePage::Utf8(), "/Home/U/Clip.MP4", "/Home/U/Clip.MP4",
       "POSIX names keep their case"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathSpellingKey(c.path, c.style, *c.cp), c.expected) << c.why;
}

}  // namespace
}  // namespace morvex

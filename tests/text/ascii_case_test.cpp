/*
 * Checks the ASCII case helpers against tables of inputs: lowering and raising must change only A
 * to Z and a to z, and leave every other byte as it was, whether it is a sign, a digit, part of a
 * multi-byte UTF-8 letter or a single byte above 0x7F. Equality ignoring case is checked in both
 * orders. The one-character helpers are checked at the edges of the letter ranges.
 */
#include "text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

// The second case puts each letter range between its two neighbours, @ and [ around A to Z and `
// and { around a to z, so a range bound off by one changes a neighbour and fails.
TEST(AsciiCase, FoldsOnlyTheLettersAToZ) {
  const struct {
    std::string text;
    std::string lower;
    std::string upper;
    const char* why;
  } cases[] = {
      {"Setting.INI", "setting.ini", "SETTING.INI", "ASCII letters"},
      {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{", "the neighbours of the letter ranges"},
      {"0x1F $", "0x1f $", "0X1F $", "digits and signs"},
      {"ÄäÉé", "ÄäÉé", "ÄäÉé", "UTF-8 letters beyond ASCII"},
      {"\xC4\xE4\xC9\xE9", "\xC4\xE4\xC9\xE9", "\xC4\xE4\xC9\xE9", "Latin-1 letters"},
      {"ＡＢａｂ", "ＡＢａｂ", "ＡＢａｂ", "full-width letters"},
      {"İı", "İı", "İı", "Turkish dotted and dotless i"},
      {"", "", "", "empty"},
  };
  // Each row is checked in both directions, with its why text naming the row that failed.
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiLowerCase(c.text), c.lower) << c.why;
    EXPECT_EQ(AsciiUpperCase(c.text), c.upper) << c.why;
  }
}

// [ and { differ only by 0x20, as A and a do, so a fold that flips that bit without checking the
// range would wrongly call them equal.
TEST(AsciiCase, ComparesIgnoringAsciiCaseOnly) {
  const struct {
    std::string a;
    std::string b;
    bool equal;
  } cases[] = {
      {"videocodec", "VideoCodec", true},
      {"FILE:", "file:", true},
      {"", "", true},
      {"morvex", "morvex ", false},
      {"Ä", "ä", false},
      {"ｉ", "Ｉ", false},
      {"[", "{", false},
      {"@", "`", false},
  };
  // Both orders are asked, so that a comparison that folds only one side fails.
  for (const auto& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(AsciiCase, LettersAreAToZInEitherCase) {
  for (const char c : std::string("AZaz")) EXPECT_TRUE(IsAsciiLetter(c)) << c;
  // These bytes are above 0x7F, which are negative where char is signed; they must not count as
  // letters.
  for (const char c : std::string("@[`{09 \xC4\xE4")) EXPECT_FALSE(IsAsciiLetter(c)) << c;
  EXPECT_EQ(ToAsciiLower('Q'), 'q');
  EXPECT_EQ(ToAsciiUpper('q'), 'Q');
  EXPECT_EQ(ToAsciiLower('\xC4'), '\xC4');
}

}  // namespace
}  // namespace morvex

#include "text/unit_cut.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex {
namespace {

// "a", "é" (2 bytes), "表" (3 bytes), "😀" (4 bytes, a surrogate pair in UTF-16).
constexpr std::string_view kMixed = "a\xC3\xA9\xE8\xA1\xA8\xF0\x9F\x98\x80z";

TEST(CutToUtf16Units, KeepsAPairWholeOrDropsItWhole) {
  const struct {
    std::size_t max;
    std::size_t kept_bytes;
  } cases[] = {
      {0, 0},  {1, 1},  {2, 3},    {3, 6}, {4, 6},  // the pair needs two units and only one is left
      {5, 10}, {6, 11}, {100, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutToUtf16Units(kMixed, c.max), kMixed.substr(0, c.kept_bytes)) << c.max;
}

TEST(CutToUtf16Units, CountsAByteThatIsNoUtf8AsOneUnit) {
  // A lone continuation byte, a lead byte cut short and an overlong form each stand alone.
  const std::string text =
      "\x80\xE8\xA1"
      "b\xC0\xAF";
  EXPECT_EQ(CutToUtf16Units(text, 3), text.substr(0, 3));
  EXPECT_EQ(CutToUtf16Units(text, 4), text.substr(0, 4));
  EXPECT_EQ(CutToUtf16Units(text, 6), text);
}

TEST(CutToUtf8Bytes, NeverSplitsACharacter) {
  const struct {
    std::size_t max;
    std::size_t kept_bytes;
  } cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {11, 11}, {12, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutToUtf8Bytes(kMixed, c.max), kMixed.substr(0, c.kept_bytes)) << c.max;
  EXPECT_EQ(CutToUtf8Bytes("\xFF\xFF\xFF", 2), "\xFF\xFF");
}

TEST(CutUtf16ToUnits, KeepsASurrogatePairTogether) {
  const std::u16string text =
      u"a\xD83D\xDE00"
      u"b";
  EXPECT_EQ(CutUtf16ToUnits(text, 1), u"a");
  EXPECT_EQ(CutUtf16ToUnits(text, 2), u"a");
  EXPECT_EQ(CutUtf16ToUnits(text, 3), text.substr(0, 3));
  EXPECT_EQ(CutUtf16ToUnits(text, 4), text);
  // Halves without their other half are characters of their own.
  const std::u16string lone =
      u"\xDE00\xD83D"
      u"c";
  EXPECT_EQ(CutUtf16ToUnits(lone, 1), lone.substr(0, 1));
  EXPECT_EQ(CutUtf16ToUnits(lone, 2), lone.substr(0, 2));
}

}  // namespace
}  // namespace morvex

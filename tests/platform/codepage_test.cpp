#include "text/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace morvex {
namespace {

TEST(Cp932, RoundTripsJapaneseWhoseTrailByteIsABackslash) {
  const CodePage& cp = CodePage::Cp932();
  // 表, ソ and 能 end in 0x5C, the byte of the backslash.
  EXPECT_EQ(cp.FromUnicode("表ソ能"), "\x95\x5C\x83\x5C\x94\x5C");
  EXPECT_EQ(cp.ToUnicode("\x95\x5C\x83\x5C\x94\x5C"), "表ソ能");
  EXPECT_EQ(cp.FromUnicode("D:\\video\\clip.avi"), "D:\\video\\clip.avi");
}

struct ConversionCase {
  std::string in;
  std::string out;
  const char* why;
};

// One '?' for each character CP932 lacks, whatever its length, and no best fit: a character
// with no exact form never stands in for another, least of all for the backslash.
TEST(Cp932, SubstitutesEachCharacterItCannotHoldOnce) {
  const CodePage& cp = CodePage::Cp932();
  const std::vector<ConversionCase> cases = {
      {"a€b😀c", "a?b?c", "outside the code page, one inside the BMP and one beyond it"},
      {"C:\\¥\\x", "C:\\?\\x", "the yen sign is no backslash"},
      {"‾~", "?~", "the overline is no tilde"},
      {"é", "?", "no accent dropped"},
      {"〜—", "??", "no look-alike in the code page's place"},
      {"a\xFF"
       "b",
       "a?b", "a byte that is not UTF-8"},
      {"\xE3\x81"
       "x",
       "??x", "a sequence cut short, one '?' per byte"},
      {"表\xC0\x80ソ", "\x95\x5C??\x83\x5C", "valid text around an overlong form"},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(cp.FromUnicode(c.in), c.out) << c.why;
}

// One U+FFFD for each character that does not decode, the bytes paired by the lead bytes.
TEST(Cp932, ReplacesEachCharacterThatDoesNotDecodeOnce) {
  const CodePage& cp = CodePage::Cp932();
  const std::vector<ConversionCase> cases = {
      {"a\x95", "a\uFFFD", "a lead byte at the end"},
      {"a\x85\x40"
       "b",
       "a\uFFFD"
       "b",
       "a pair the code page leaves undefined"},
      {"\x95\x5C\x85\x40\x83\x5C", "表\uFFFDソ", "between characters ending in 0x5C"},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(cp.ToUnicode(c.in), c.out) << c.why;
}

TEST(Cp932, LeadByteRanges) {
  const CodePage& cp = CodePage::Cp932();
  for (int b = 0; b < 256; ++b) {
    const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(cp.IsLeadByte(static_cast<unsigned char>(b)), expected) << b;
  }
}

TEST(Utf8, HasNoLeadBytesAndRepairsInvalidInput) {
  const CodePage& cp = CodePage::Utf8();
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(cp.IsLeadByte(static_cast<unsigned char>(b)));
  EXPECT_EQ(cp.FromUnicode("表😀"), "表😀");
  EXPECT_EQ(cp.ToUnicode("a\xC0\x80z"), "a\xEF\xBF\xBD\xEF\xBF\xBDz");              // overlong NUL
  EXPECT_EQ(cp.ToUnicode("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

// The test run names the code page it set up (a Wine prefix in a Japanese locale, say), so a
// run that silently fell back to another code page fails instead of passing for the wrong one.
TEST(SystemCodePage, IsTheOneTheRunAskedFor) {
  const char* expected = std::getenv("MORVEX_EXPECTED_CODE_PAGE");
  if (expected == nullptr) GTEST_SKIP() << "the run names no code page";
  const CodePage& cp = CodePage::System();
  ASSERT_EQ(cp.Name(), "CP" + std::string(expected));
  if (cp.Name() == "CP932") {
    EXPECT_EQ(cp.FromUnicode("C:\\動画\\表.avi"), "C:\\\x93\xae\x89\xe6\\\x95\x5C.avi");
    EXPECT_TRUE(cp.IsLeadByte(0x95));
  } else if (cp.Name() == "CP1252") {
    EXPECT_EQ(cp.FromUnicode("C:\\café€\\表.avi"), "C:\\caf\xE9\x80\\?.avi");
    EXPECT_EQ(cp.ToUnicode("caf\xE9\x80"), "café€");
    EXPECT_FALSE(cp.IsLeadByte(0x95));
  }
}

TEST(SystemCodePage, IsUsableForNonAsciiPaths) {
  // Whatever the locale, a Japanese path must survive where the code page can hold it;
  // the C locale is taken as UTF-8.
  const CodePage& cp = CodePage::System();
  if (cp.IsUtf8()) {
    EXPECT_EQ(cp.ToUnicode(cp.FromUnicode("/tmp/表.avi")), "/tmp/表.avi");
  }
  EXPECT_FALSE(cp.Name().empty());
}

}  // namespace
}  // namespace morvex

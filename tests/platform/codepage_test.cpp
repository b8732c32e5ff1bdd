#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace morvex {
namespace {

TEST(Cp932, RoundTripsJapaneseWhoseTrailByteIsABackslash) {
  const CodePage& cp = CodePage::Cp932();
  // 表, ソ and 能 end in 0x5C, the byte of the backslash.
  EXPECT_EQ(cp.FromUnicode("表ソ能"), "\x95\x5C\x83\x5C\x94\x5C");
  EXPECT_EQ(cp.ToUnicode("\x95\x5C\x83\x5C\x94\x5C"), "表ソ能");
  EXPECT_EQ(cp.FromUnicode("D:\\video\\clip.avi"), "D:\\video\\clip.avi");
}

TEST(Cp932, SubstitutesWhatItCannotHold) {
  const CodePage& cp = CodePage::Cp932();
  EXPECT_EQ(cp.FromUnicode("a€b😀c"), "a?b?c");
  // Invalid UTF-8 on the way in is substituted too, one byte at a time.
  EXPECT_EQ(cp.FromUnicode("a\xFF"
                           "b"),
            "a?b");
  // A lone lead byte at the end and an undefined byte decode to U+FFFD.
  EXPECT_EQ(cp.ToUnicode("a\x95"), "a\xEF\xBF\xBD");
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

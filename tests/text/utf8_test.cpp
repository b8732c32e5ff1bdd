#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace morvex {
namespace {

struct Utf8Case {
  std::string bytes;
  char32_t value;
  std::size_t length;
  const char* why;
};

TEST(Utf8CharacterAt, ReadsEveryShortestFormOfAScalarValue) {
  const std::vector<Utf8Case> cases = {
      {"A", U'A', 1, "ASCII"},
      {std::string(1, '\0'), 0, 1, "NUL"},
      {"\x7F", 0x7F, 1, "the last single byte"},
      {"\xC2\x80", 0x80, 2, "the first of two bytes"},
      {"\xDF\xBF", 0x7FF, 2, "the last of two bytes"},
      {"\xE0\xA0\x80", 0x800, 3, "the first of three bytes"},
      {"\xE8\xA1\xA8", U'表', 3, "表"},
      {"\xED\x9F\xBF", 0xD7FF, 3, "right below the surrogates"},
      {"\xEE\x80\x80", 0xE000, 3, "right above the surrogates"},
      {"\xEF\xBF\xBF", 0xFFFF, 3, "the last of three bytes"},
      {"\xF0\x90\x80\x80", 0x10000, 4, "the first of four bytes"},
      {"\xF0\x9F\x98\x80", U'😀', 4, "an emoji"},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, "the last scalar value"},
  };
  for (const Utf8Case& c : cases) {
    const Utf8Character read = Utf8CharacterAt(c.bytes + "z", 0);
    EXPECT_TRUE(read.valid) << c.why;
    EXPECT_EQ(read.value, c.value) << c.why;
    EXPECT_EQ(read.length, c.length) << c.why;
  }
}

TEST(Utf8CharacterAt, TakesAByteThatStartsNoValidSequenceAlone) {
  const std::vector<std::string> cases = {
      "\xC0\x80",              // overlong NUL
      "\xC1\xBF",              // overlong 7F
      "\xE0\x9F\xBF",          // overlong 7FF
      "\xF0\x8F\xBF\xBF",      // overlong FFFF
      "\xED\xA0\x80",          // the first surrogate
      "\xED\xBF\xBF",          // the last surrogate
      "\xF4\x90\x80\x80",      // 110000
      "\xF7\xBF\xBF\xBF",      // 1FFFFF
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\xFE",
      "\xFF",
      "\x80",  // a continuation byte on its own
      "\xBF",
      "\xC3",          // cut by the end
      "\xE3\x81",      // cut by the end
      "\xF0\x9F\x98",  // cut by the end
      "\xE3\x81"
      "A",                 // cut by a byte that continues nothing
      "\xC3\xC3\xA4",      // cut by the start of another sequence
      "\xF0\x9F\x98\xF0",  // cut by the start of another sequence
  };
  for (const std::string& bytes : cases) {
    const Utf8Character read = Utf8CharacterAt(bytes, 0);
    EXPECT_FALSE(read.valid) << testing::PrintToString(bytes);
    EXPECT_EQ(read.value, kReplacementCharacter) << testing::PrintToString(bytes);
    EXPECT_EQ(read.length, 1u) << testing::PrintToString(bytes);
  }
}

TEST(Utf8CharacterAt, WalksOnAfterInvalidBytes) {
  const std::string text = "a\xE3\x81\x82\xC3\xC3\xA4\xE3\x81";
  std::vector<char32_t> values;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character read = Utf8CharacterAt(text, pos);
    values.push_back(read.value);
    pos += read.length;
  }
  EXPECT_EQ(values, (std::vector<char32_t>{U'a', U'あ', 0xFFFD, U'ä', 0xFFFD, 0xFFFD}));
}

TEST(IsValidUtf8, NeedsEveryByteInAValidSequence) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII\r\n", true},
      {"D:\\\xE8\xA1\xA8 clip.mp4", true},      // 表 in UTF-8
      {"\xF0\x9F\x98\x80 at the start", true},  // four bytes first
      {"D:\\\x95\x5C clip.mp4", false},         // 表 in CP932: 95 is a continuation byte
      {"valid until the end \xE3\x81", false},  // cut by the end
      {"\xED\xA0\x80 a surrogate", false},
      {"\xC0\x80 overlong", false},
      {"\xE3\x81\x82\xFF", false},  // a byte that is never UTF-8 after valid text
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(AppendUtf8, WritesTheShortestFormBack) {
  const struct {
    char32_t value;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendUtf8(out, c.value);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned>(c.value);
    const Utf8Character read = Utf8CharacterAt(out, 1);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.length, c.bytes.size());
  }
}

}  // namespace
}  // namespace morvex

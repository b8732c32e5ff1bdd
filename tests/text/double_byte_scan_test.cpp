/*
 * Checks the byte-level scanning of double-byte text under a code page. CharLengthAt gives the
 * length of the character at a position, and StartsCharacter tells whether a position begins a
 * character. FindLastDelimiter finds the last delimiter byte that is a whole character, and
 * CharacterCount counts characters. The CP932 cases turn on second bytes that equal ASCII bytes
 * such as the backslash, and on bytes that may be either a lead or a second byte. The UTF-8 code
 * page serves as the case with no lead bytes, and a brute-force test compares StartsCharacter with
 * a forward walk built from CharLengthAt.
 */
#include "text/double_byte_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace morvex {
namespace {

// Shorthand for the CP932 code page that most cases here scan with.
const CodePage& Cp932() {
  return CodePage::Cp932();
}

// In CP932 表, ソ and 能 end in 5C, the backslash; ポ ends in 7C, the vertical bar; 亜 (88 9F)
// has both of its bytes in the lead range.

TEST(CharLengthAt, PairsALeadByteWithTheByteAfterIt) {
  // pos is a byte offset into text; why is printed only when the case fails.
  struct Case {
    std::string text;
    std::size_t pos;
    std::size_t expected;
    const char* why;
  };
  // CharLengthAt looks only forward: at position 1 of 亜 the 9F is read as a lead byte with nothing
  // after it, so it stands alone even though it is 亜's second byte.
  const std::vector<Case> cases = {
      {"\x95\x5C", 0, 2, "表"},
      {"\x83\x7C", 0, 2, "ポ"},
      {"\x95", 0, 1, "cut short: stands alone"},
      {"a\x95", 1, 1, "a lead byte at the end stands alone"},
      {"\x5C\x95", 0, 1, "a backslash is one byte"},
      {"\x88\x9F", 1, 1, "taken alone, a lead byte at the end"},
      {"\xA6\x5C", 0, 1, "half-width katakana is one byte"},
  };
  // Under UTF-8, 95 is no lead byte, so the same two bytes count as a one-byte character.
  for (const Case& c : cases) EXPECT_EQ(CharLengthAt(Cp932(), c.text, c.pos), c.expected) << c.why;
  EXPECT_EQ(CharLengthAt(CodePage::Utf8(), "\x95\x5C", 0), 1u);
}

TEST(StartsCharacter, TellsSecondBytesFromCharacters) {
  struct Case {
    std::string text;
    std::size_t pos;
    bool expected;
    const char* why;
  };
  // StartsCharacter looks back at the run of lead-range bytes: before position 2 of 88 9F 5C the
  // run is two long, so the two pair up and the 5C starts a character. In 88 9F 95 5C the run
  // before position 3 is three long, so 95 is a lead byte and the 5C is its second byte. The end
  // of the text always counts as a start.
  const std::vector<Case> cases = {
      {"\x95\x5C", 1, false, "the 5C of 表"},
      {"\x83\x7C", 1, false, "the 7C of ポ"},
      {"\x83\x41", 1, false, "the A of ア"},
      {"a\x5C", 1, true, "a backslash after a letter"},
      {"\x95\x5C\x5C", 2, true, "a backslash after 表"},
      {"\x88\x9F\x5C", 2, true, "亜 then a backslash: an even run"},
      {"\x88\x9F\x95\x5C", 3, false, "亜表: an odd run of three"},
      {"\x95", 0, true, "the first byte"},
      {"a\x95", 2, true, "the end, after a lone lead byte"},
      {"", 0, true, "the end of an empty text"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartsCharacter(c.text, c.pos, Cp932()), c.expected) << c.why;
  EXPECT_TRUE(StartsCharacter("\x95\x5C", 1, CodePage::Utf8()));
}

// Looking back at the run of lead bytes finds what a walk from the start finds, for every
// text of up to five bytes made of lead bytes, a trail byte 5C and a single-byte letter.
TEST(StartsCharacter, AgreesWithAWalkFromTheStart) {
  // Three bytes from the CP932 lead range, 5C, which may be a second byte or a backslash, and a
  // single-byte letter.
  const std::string alphabet = "\x81\x95\xE0\x5C\x41";
  std::vector<std::string> texts = {""};
  // Builds every text of 0 to 5 bytes level by level: texts[begin, end) holds the texts of the
  // current length, and each gets every alphabet byte appended. That gives 1+5+25+125+625+3125 =
  // 3906 texts.
  for (std::size_t begin = 0, length = 0; length < 5; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i)
      for (const char byte : alphabet) texts.push_back(texts[i] + byte);
    begin = end;
  }
  for (const std::string& text : texts) {
    // One slot past the last byte, so the end position is marked true like any character start.
    std::vector<bool> starts(text.size() + 1, false);
    for (std::size_t pos = 0; pos < text.size(); pos += CharLengthAt(Cp932(), text, pos))
      starts[pos] = true;
    starts[text.size()] = true;
    // ASSERT_EQ stops the test at the first mismatch and prints the text and position.
    for (std::size_t pos = 0; pos <= text.size(); ++pos)
      ASSERT_EQ(StartsCharacter(text, pos, Cp932()), starts[pos])
          << testing::PrintToString(text) << " at " << pos;
  }
}

TEST(FindLastDelimiter, StepsOverSecondBytesByTheLeadByteRun) {
  struct Case {
    std::string text;
    std::string delimiters;
    std::optional<std::size_t> expected;
    const char* why;
  };
  // The result is the byte offset of the last delimiter that starts a character, or nullopt. After
  // 亜 the run 88 9F is even, so the 5C at offset 2 is a real backslash. A 0 byte in the delimiter
  // set never matches, even when the text holds one.
  const std::vector<Case> cases = {
      {"a\\b\\c", "\\", 3, "plain: the last one"},
      {"a.b\\c", ".\\", 3, "any member of the set"},
      {"", "\\", std::nullopt, "empty text"},
      {"abc", "\\", std::nullopt, "none in the text"},
      {"\\", "\\", 0, "the first byte is never a second byte"},
      {"\x95\\", "\\", std::nullopt, "表 alone: its 5C is no backslash"},
      {"a\\\x95\\", "\\", 1, "the backslash before 表"},
      {"\x83\\\x94\\", "\\", std::nullopt, "ソ能: two second bytes in a row"},
      {"\x88\x9F\\x", "\\", 2, "亜 (both bytes in the lead range), then a backslash"},
      {"\x88\x9F\x95\\", "\\", std::nullopt, "亜表: a run of three lead bytes"},
      {std::string("a\0b", 3), std::string("\0", 1), std::nullopt, "byte 0 never matches"},
      {std::string("\\\0", 2), std::string("\\\0", 2), 0, "byte 0 is passed over"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindLastDelimiter(c.text, c.delimiters, Cp932()), c.expected) << c.why;

  // Without lead bytes every byte stands for itself.
  EXPECT_EQ(FindLastDelimiter("\x95\\", "\\", CodePage::Utf8()), 1u);
}

TEST(CharacterCount, CountsCharactersAsTheCodePageSpellsThem) {
  struct Case {
    const CodePage* cp;
    std::string text;
    std::size_t expected;
    const char* why;
  };
  // UTF-8 sequences count as one character only when well formed. A cut sequence or an overlong
  // form counts byte by byte, so D: plus E8 A1 gives 2 + 2 = 4.
  const std::vector<Case> cases = {
      {&Cp932(), "", 0, "empty"},
      {&Cp932(), "D:\\", 3, "a drive root"},
      {&Cp932(), "D:\x95\x5C", 3, "D:表"},
      {&Cp932(), "\x95\x5C\x5C", 2, "表 and a backslash"},
      {&Cp932(), "ab\x95", 3, "a lead byte at the end counts alone"},
      {&CodePage::Utf8(), "D:\xE8\xA1\xA8", 3, "D:表 in UTF-8"},
      {&CodePage::Utf8(), "\xF0\x9F\x98\x80", 1, "one character outside the BMP"},
      {&CodePage::Utf8(), "D:\xE8\xA1", 4, "a cut sequence: each byte alone"},
      {&CodePage::Utf8(), "\xC0\x80", 2, "an overlong form: each byte alone"},
  };
  // cp is a pointer so that CP932 and UTF-8 cases share one table.
  for (const Case& c : cases) EXPECT_EQ(CharacterCount(c.text, *c.cp), c.expected) << c.why;
}

}  // namespace
}  // namespace morvex

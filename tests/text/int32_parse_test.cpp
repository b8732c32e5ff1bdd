/*
 * ParseInt32 reads an optional single sign and then ASCII decimal digits that must fill the whole
 * text and fit in 32 signed bits. Int32FromDigits converts base-10 or base-16 digits with the sign
 * given apart. TakeSign strips one leading sign from a string_view in place, and
 * ParseUnsignedDigits reads bare decimal digits into 64 bits. ParseInt32List splits at a separator
 * and needs exactly the asked number of signed fields. Blanks, extra signs, other characters and
 * overflow give nullopt.
 */
#include "text/int32_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {
namespace {

TEST(ParseInt32, TakesASignedDecimalWithin32Bits) {
  // Leading zeros do not count toward the limit, so 24 digits that spell 12 are taken. The limit
  // is uneven: 2147483648 fails alone, but with a minus it is INT32_MIN.
  const struct {
    std::string text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-1", -1},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"000000000000000000000012", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"+2147483647", INT32_MAX},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"\t5", std::nullopt},
      {"- 5", std::nullopt},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"12abc", std::nullopt},
      {"0x1F", std::nullopt},
      {"$1F", std::nullopt},
      {"１２", std::nullopt},  // full-width digits
      {std::string("1\0", 2), std::nullopt},
  };
  // The NUL case is built with an explicit length, so the parser sees two bytes and must refuse
  // the NUL instead of stopping at it.
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.expected) << "'" << c.text << "'";
}

TEST(Int32FromDigits, ReadsDecimalAndHexadecimalDigitsOnly) {
  // Hex digits take either case. The magnitude may reach 2^31 only when negative, so 80000000
  // gives INT32_MIN with negative set and nothing otherwise. Any sign inside the digits is
  // refused.
  const struct {
    std::string digits;
    bool negative;
    int base;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"123", true, 10, -123},
      {"2147483648", true, 10, INT32_MIN},
      {"2147483648", false, 10, std::nullopt},
      {"7FFFFFFF", false, 16, INT32_MAX},
      {"7fffffff", false, 16, INT32_MAX},
      {"80000000", true, 16, INT32_MIN},
      {"80000000", false, 16, std::nullopt},
      {"80000001", true, 16, std::nullopt},
      {"FFFFFFFF", false, 16, std::nullopt},
      {"aB", false, 16, 171},
      {"10", false, 16, 16},
      {"g", false, 16, std::nullopt},
      {"a", false, 10, std::nullopt},
      {"", false, 10, std::nullopt},
      {"+1", false, 10, std::nullopt},  // the sign is the caller's
      {"-1", false, 16, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Int32FromDigits(c.digits, c.negative, c.base), c.expected)
        << c.digits << " negative " << c.negative << " base " << c.base;
}

TEST(TakeSign, RemovesOneLeadingSign) {
  const struct {
    std::string text;
    bool negative;
    std::string rest;
  } cases[] = {
      {"-12", true, "12"}, {"+12", false, "12"}, {"12", false, "12"},
      {"", false, ""},     {"--1", true, "-1"},  {" -1", false, " -1"},
  };
  // TakeSign removes at most one sign and only at the very start: "--1" keeps "-1", and " -1"
  // stays whole because a blank comes first.
  for (const auto& c : cases) {
    std::string_view text = c.text;
    EXPECT_EQ(TakeSign(text), c.negative) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(ParseUnsignedDigits, TakesDigitsOnlyWithin64Bits) {
  // The 64-bit limit is exact: UINT64_MAX is read and one more fails. Unlike ParseInt32, no sign
  // is taken.
  const struct {
    std::string text;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"0", 0},
      {"000123", 123},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1a", std::nullopt},
      {"１", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseUnsignedDigits(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ParseInt32List, TakesExactlyTheFieldsAsked) {
  using Values = std::vector<std::int32_t>;
  // The field count must equal count, so too few, too many, a trailing separator or an empty field
  // fails. One field with a blank or outside the 32-bit range fails the whole list.
  const struct {
    std::string text;
    std::size_t count;
    std::optional<Values> expected;
  } cases[] = {
      {"1,-2,+3", 3, Values{1, -2, 3}},
      {"7", 1, Values{7}},
      {"1,2", 3, std::nullopt},
      {"1,2,3,4", 3, std::nullopt},
      {"1,2,", 2, std::nullopt},
      {"1,,2", 3, std::nullopt},
      {"1, 2,3", 3, std::nullopt},
      {"4294967396,0,1", 3, std::nullopt},
      {"", 1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseInt32List(c.text, ',', c.count), c.expected) << "'" << c.text << "'";
}

}  // namespace
}  // namespace morvex

/*
 * Turns ASCII text into integers and treats any value out of range as no value. ParseInt32 strips
 * a sign with TakeSign and passes the rest to Int32FromDigits, which reads each digit through
 * AsciiDigitValue. ParseInt32List applies ParseInt32 to each field, and ParseUnsignedDigits reads
 * decimal 64-bit values on its own.
 */
#include "text/int32_parse.h"

#include <algorithm>
#include <limits>

namespace morvex {

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

std::optional<int> AsciiDigitValue(char c, int base) {
  constexpr int kFirstLetterValue = 10;
  // Starting at base means a byte that is neither digit nor letter fails the check below, as does
  // a letter whose value reaches the base: 'g' is 16, so it fails in base 16.
  int value = base;
  if (IsAsciiDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'z') {
    value = c - 'a' + kFirstLetterValue;
  } else if (c >= 'A' && c <= 'Z') {
    value = c - 'A' + kFirstLetterValue;
  }
  if (value >= base) return std::nullopt;
  return value;
}

bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

std::optional<std::int32_t> Int32FromDigits(std::string_view digits, bool negative, int base) {
  if (digits.empty()) return std::nullopt;
  // The limit is 2147483647, or 2147483648 with a minus sign, so "-2147483648" passes and
  // "2147483648" does not.
  const std::int64_t limit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    const std::optional<int> digit = AsciiDigitValue(c, base);
    if (!digit) return std::nullopt;
    magnitude = magnitude * base + *digit;
    // Checked after every digit, so the magnitude never grows past 16 times the limit.
    if (magnitude > limit) return std::nullopt;
  }
  // The negation happens in 64 bits, where -2147483648 still fits, before the result is narrowed.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const bool negative = TakeSign(text);
  return Int32FromDigits(text, negative);
}

std::optional<std::uint64_t> ParseUnsignedDigits(std::string_view text) {
  if (!IsAsciiDigits(text)) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit stays within kMax exactly when value is at most (kMax - digit) / 10. It
    // is tested before multiplying, so nothing wraps.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::vector<std::int32_t>> ParseInt32List(std::string_view text, char separator,
                                                        std::size_t count) {
  std::vector<std::int32_t> values;
  // A count of 0 returns an empty list without looking at the text.
  while (values.size() < count) {
    // When no separator is left, find gives npos, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(separator), text.size());
    const std::optional<std::int32_t> value = ParseInt32(text.substr(0, end));
    if (!value) return std::nullopt;
    values.push_back(*value);
    const bool last = values.size() == count;
    // A separator ends every field but the last, and nothing follows the last.
    if (last != (end == text.size())) return std::nullopt;
    text.remove_prefix(last ? end : end + 1);
  }
  return values;
}

}  // namespace morvex

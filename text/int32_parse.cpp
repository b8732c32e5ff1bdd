#include "text/int32_parse.h"

#include <limits>

namespace morvex {

namespace {

constexpr int kNoDigit = -1;

int DigitValue(char c, int base) {
  int value = kNoDigit;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'z') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'Z') {
    value = c - 'A' + 10;
  }
  return value < base ? value : kNoDigit;
}

}  // namespace

bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

std::optional<std::int32_t> Int32FromDigits(std::string_view digits, bool negative, int base) {
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit == kNoDigit) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checked after every digit, so the magnitude never grows past 16 times the limit.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const bool negative = TakeSign(text);
  return Int32FromDigits(text, negative);
}

}  // namespace morvex

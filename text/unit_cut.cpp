#include "text/unit_cut.h"

#include "text/utf8.h"

namespace morvex {

namespace {

// The longest prefix of `size` units, walked character by character, whose characters'
// measures add up to at most `max`. `length(pos)` is the length in units of the character
// at `pos`, `measure(length)` what it counts for.
template <typename Length, typename Measure>
std::size_t LongestPrefix(std::size_t size, std::size_t max, Length length, Measure measure) {
  std::size_t pos = 0;
  std::size_t used = 0;
  while (pos < size) {
    const std::size_t taken = length(pos);
    const std::size_t needed = measure(taken);
    if (used + needed > max) break;
    used += needed;
    pos += taken;
  }
  return pos;
}

// A character outside the Basic Multilingual Plane takes four bytes of UTF-8 and two
// UTF-16 code units; every shorter one takes one unit.
constexpr std::size_t kLongestUtf8InOneUnit = 3;

bool IsHighSurrogate(char16_t unit) {
  return (unit & 0xFC00U) == 0xD800U;
}

bool IsLowSurrogate(char16_t unit) {
  return (unit & 0xFC00U) == 0xDC00U;
}

}  // namespace

std::string_view CutToUtf16Units(std::string_view utf8, std::size_t max_units) {
  const std::size_t end = LongestPrefix(
      utf8.size(), max_units, [utf8](std::size_t pos) { return Utf8CharacterAt(utf8, pos).length; },
      [](std::size_t length) -> std::size_t { return length > kLongestUtf8InOneUnit ? 2 : 1; });
  return utf8.substr(0, end);
}

std::string_view CutToUtf8Bytes(std::string_view utf8, std::size_t max_bytes) {
  const std::size_t end = LongestPrefix(
      utf8.size(), max_bytes, [utf8](std::size_t pos) { return Utf8CharacterAt(utf8, pos).length; },
      [](std::size_t length) { return length; });
  return utf8.substr(0, end);
}

std::u16string_view CutUtf16ToUnits(std::u16string_view units, std::size_t max_units) {
  const auto length = [units](std::size_t pos) -> std::size_t {
    return pos + 1 < units.size() && IsHighSurrogate(units[pos]) && IsLowSurrogate(units[pos + 1])
               ? 2
               : 1;
  };
  const std::size_t end =
      LongestPrefix(units.size(), max_units, length, [](std::size_t taken) { return taken; });
  return units.substr(0, end);
}

}  // namespace morvex

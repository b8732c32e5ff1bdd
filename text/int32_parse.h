#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvex {

// Reading integers from text, with one rule on overflow for every reader: a value outside
// the type's range is no value at all, never wrapped or held at the nearest end. For signed
// 32 bits a magnitude of 2^31 fits only with the minus sign. Only ASCII digits count: no
// full-width digits, whatever the locale.

bool IsAsciiDigit(char c);
// Whether `text` is one or more ASCII digits and nothing else.
bool IsAsciiDigits(std::string_view text);
// The value of the digit `c` in `base` (up to 36: letters of either case after 9), or
// nothing when `c` is no such digit.
std::optional<int> AsciiDigitValue(char c, int base);

// Removes a leading '+' or '-' from `text`; true when it was '-'.
bool TakeSign(std::string_view& text);

// The value of `digits`, one or more digits of `base` (10, or 16 with letters of either
// case) and nothing else, negated when `negative`. Leading zeros may be any number.
std::optional<std::int32_t> Int32FromDigits(std::string_view digits, bool negative, int base = 10);

// The whole of `text` as an optional sign followed by decimal digits: no blanks, no
// prefix, no other byte.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// The whole of `text` as decimal digits and nothing else (no sign, no blanks), as numbers
// in file names are written.
std::optional<std::uint64_t> ParseUnsignedDigits(std::string_view text);

// `text` split at each `separator` into exactly `count` fields, each one a ParseInt32.
std::optional<std::vector<std::int32_t>> ParseInt32List(std::string_view text, char separator,
                                                        std::size_t count);

}  // namespace morvex

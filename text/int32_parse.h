#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvex {

// Reading signed 32-bit integers from text, with one rule on overflow for every reader: a
// value outside INT32_MIN to INT32_MAX is no value at all, never wrapped or held at the
// nearest end. A magnitude of 2^31 fits only with the minus sign. Only ASCII digits count.

// Removes a leading '+' or '-' from `text`; true when it was '-'.
bool TakeSign(std::string_view& text);

// The value of `digits`, one or more digits of `base` (10, or 16 with letters of either
// case) and nothing else, negated when `negative`. Leading zeros may be any number.
std::optional<std::int32_t> Int32FromDigits(std::string_view digits, bool negative, int base = 10);

// The whole of `text` as an optional sign followed by decimal digits: no blanks, no
// prefix, no other byte.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace morvex

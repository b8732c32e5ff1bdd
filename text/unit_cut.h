#pragma once

#include <cstddef>
#include <string_view>

namespace morvex {

// Where a text may be cut so that what is kept fits in a number of code units and no
// character is split: the longest such prefix. In UTF-8 a byte that starts no valid
// sequence is a character of its own (utf8.h) and takes one unit, as its replacement
// character would.

// UTF-8 measured in UTF-16 code units, as Windows counts a text: a character outside the
// Basic Multilingual Plane takes two, and is kept whole or dropped whole.
std::string_view CutToUtf16Units(std::string_view utf8, std::size_t max_units);

// UTF-8 measured in bytes, as POSIX counts a file name.
std::string_view CutToUtf8Bytes(std::string_view utf8, std::size_t max_bytes);

// UTF-16 measured in its own units: a surrogate pair is kept whole or dropped whole, a
// surrogate without its other half counts alone.
std::u16string_view CutUtf16ToUnits(std::u16string_view units, std::size_t max_units);

}  // namespace morvex

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex {

// UTF-8 as the whole program reads it. A sequence is valid only in its shortest form and
// only for a Unicode scalar value: overlong forms, the surrogates U+D800 to U+DFFF, values
// above U+10FFFF, and sequences cut short (by the end of the text or by a byte that does
// not continue them) are invalid. A byte that starts no valid sequence is taken alone, so
// a walk over any bytes goes on after it.

struct Utf8Character {
  char32_t value = 0;      // U+FFFD when not valid
  std::size_t length = 1;  // bytes taken: the whole sequence, or the one invalid byte
  bool valid = false;
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // its UTF-8 form

// The character that starts at `text[pos]`; `pos` must lie inside `text`.
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t pos);

// Whether every byte of `text` belongs to a valid sequence; the empty text is valid.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of `c`, a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t c);

// `text` with each byte that starts no valid sequence replaced by `substitute`.
std::string ReplaceInvalidUtf8(std::string_view text, std::string_view substitute);

// UTF-8 as UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 code units as UTF-8: a surrogate pair is one character, a surrogate without its
// other half becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace morvex

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// Walking text in a code page whose characters may take two bytes, such as CP932: a lead
// byte and the byte after it are one character, whatever that second byte is. The second
// byte of 表 (95 5C) or ソ (83 5C) equals the backslash, that of ポ (83 7C) the vertical
// bar, others equal letters; inside their character they are none of these. In UTF-8 and
// in single-byte code pages no byte is a lead byte, so every byte starts a character here.

// Length in bytes of the character that starts at `text[pos]`: 2 for a lead byte with a
// byte after it, else 1 (a lead byte at the end of the text stands alone).
std::size_t CharLengthAt(const CodePage& cp, std::string_view text, std::size_t pos);

// Whether a character starts at `pos` (the end of the text counts as one) rather than the
// second byte of one lying there, as a walk from the start by CharLengthAt finds. Only the
// run of lead bytes right before `pos` is looked at: the byte before such a run always
// ends a character, so an odd run pairs its last lead byte with the byte at `pos`.
bool StartsCharacter(std::string_view text, std::size_t pos, const CodePage& cp);

// Position of the last byte of `text` that is one of `delimiters` and starts a character.
// Byte 0 never matches.
std::optional<std::size_t> FindLastDelimiter(std::string_view text, std::string_view delimiters,
                                             const CodePage& cp);

// How many characters `text` holds: a double-byte character counts once; in UTF-8 each
// valid sequence counts once and each other byte alone (utf8.h).
std::size_t CharacterCount(std::string_view text, const CodePage& cp);

}  // namespace morvex

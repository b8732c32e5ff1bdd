/*
 * Finds character boundaries in text whose code page pairs a lead byte with the byte after it,
 * judging bytes only by CodePage::IsLeadByte. Counting characters in UTF-8 uses Utf8CharacterAt
 * instead.
 */
#include "text/double_byte_scan.h"

#include "text/utf8.h"

namespace morvex {

namespace {

bool IsLead(const CodePage& cp, char byte) {
  return cp.IsLeadByte(static_cast<unsigned char>(byte));
}

}  // namespace

std::size_t CharLengthAt(const CodePage& cp, std::string_view text, std::size_t pos) {
  // A lead byte in the last position has no partner and counts as one byte.
  if (pos + 1 < text.size() && IsLead(cp, text[pos])) return 2;
  return 1;
}

bool StartsCharacter(std::string_view text, std::size_t pos, const CodePage& cp) {
  // Characters never reach past the end, not even a lead byte left there alone.
  if (pos >= text.size()) return true;
  std::size_t leads = 0;
  while (leads < pos && IsLead(cp, text[pos - 1 - leads])) ++leads;
  return leads % 2 == 0;
}

std::optional<std::size_t> FindLastDelimiter(std::string_view text, std::string_view delimiters,
                                             const CodePage& cp) {
  std::size_t pos = text.size();
  while (pos > 0) {
    --pos;
    const char byte = text[pos];
    if (byte == '\0' || delimiters.find(byte) == std::string_view::npos) continue;
    if (StartsCharacter(text, pos, cp)) return pos;
    // The delimiter byte here is a second byte, so the byte before it is its lead and is skipped
    // too; with the delimiter "\\", 表 (95 5C) is never matched.
    --pos;  // the lead byte of that character goes with it
  }
  return std::nullopt;
}

std::size_t CharacterCount(std::string_view text, const CodePage& cp) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    // UTF-8 is not walked by lead bytes: each valid sequence counts once, and each invalid byte
    // counts alone.
    pos += cp.IsUtf8() ? Utf8CharacterAt(text, pos).length : CharLengthAt(cp, text, pos);
  }
  return count;
}

}  // namespace morvex

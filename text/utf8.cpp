/*
 * Utf8CharacterAt is the single decoder. IsValidUtf8, ReplaceInvalidUtf8 and Utf8ToUtf16 walk the
 * text with it and advance by its length, so an invalid byte costs exactly one byte. AppendUtf8
 * and Utf16ToUtf8 go the other way, from scalar values to bytes.
 */
#include "text/utf8.h"

namespace morvex {

namespace {

constexpr char32_t kLastScalar = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

struct LeadForm {
  std::size_t length;  // 0: the byte starts no sequence
  char32_t bits;       // the value bits the lead byte carries
};

LeadForm LeadFormOf(unsigned char lead) {
  // The lead patterns are 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx. C0, C1 and F5 to F7 pass this
  // function but fail the range checks in Utf8CharacterAt.
  if (lead < 0x80) return {1, lead};
  if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu};
  if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu};
  if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u};
  return {0, 0};  // a continuation byte, or F8 to FF
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The least value each length may carry; anything below is an overlong form.
constexpr char32_t kLeastOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

Utf8Character Utf8CharacterAt(std::string_view text, std::size_t pos) {
  // An invalid result always has length 1, so a walk resumes at the next byte.
  const Utf8Character invalid{kReplacementCharacter, 1, false};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const LeadForm form = LeadFormOf(byte(pos));
  // "\xE3\x81" at the end claims three bytes with only two left, so it is invalid.
  if (form.length == 0 || form.length > text.size() - pos) return invalid;
  char32_t value = form.bits;
  for (std::size_t i = 1; i < form.length; ++i) {
    // In E3 41 the E3 is invalid, and 41 is then read as 'A'.
    if (!IsContinuation(byte(pos + i))) return invalid;
    // For E3 81 82 the value goes 3, then 0xC1, then 0x3042.
    value = (value << 6) | (byte(pos + i) & 0x3Fu);
  }
  // C0 80 is overlong (0 < 0x80), ED A0 80 is a surrogate (D800), and F4 90 80 80 is 0x110000.
  if (value < kLeastOfLength[form.length] || value > kLastScalar ||
      (value >= kFirstSurrogate && value <= kLastSurrogate))
    return invalid;
  return {value, form.length, true};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = Utf8CharacterAt(text, pos);
    if (!c.valid) return false;
    pos += c.length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  // There is no range check, so `c` must already be a scalar value. For example, U+00E9 gives C3
  // A9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ReplaceInvalidUtf8(std::string_view text, std::string_view substitute) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = Utf8CharacterAt(text, pos);
    if (c.valid) {
      out.append(text.substr(pos, c.length));
    } else {
      out.append(substitute);
    }
    // Each invalid byte gets its own substitute, so "\xE3\x81" yields two.
    pos += c.length;
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = Utf8CharacterAt(text, pos);
    pos += c.length;
    // Invalid characters carry U+FFFD and take the single-unit branch.
    if (c.value < 0x10000) {
      out += static_cast<char16_t>(c.value);
    } else {
      // U+1F600 minus 0x10000 is 0xF600, which splits into D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((c.value - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c.value - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  const auto is_high = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto is_low = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  std::string out;
  // One unit needs at most three bytes, and a pair of units needs four.
  out.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (is_high(u) && i + 1 < units.size() && is_low(units[i + 1])) {
      // This reverses the split, and ++i consumes the low half.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
      ++i;
    } else {
      // A high surrogate at the end or before a non-low unit, and a low surrogate on its own, both
      // become U+FFFD.
      AppendUtf8(out, is_high(u) || is_low(u) ? kReplacementCharacter : u);
    }
  }
  return out;
}

}  // namespace morvex

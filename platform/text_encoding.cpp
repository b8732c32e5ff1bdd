/*
 * Decodes file bytes into UTF-8 according to their byte-order mark, and encodes UTF-8 back in the
 * form decoding reported. DecodeText strips a UTF-16 or UTF-8 mark and converts what follows, or
 * hands unmarked bytes to the code page; the TextEncoding it returns is what EncodeText takes to
 * write the same mark and form again. The UTF-16 side pairs surrogates by hand here, while the
 * UTF-8 side goes through the code page's own conversion.
 */
#include "platform/text_encoding.h"

#include "platform/utf8.h"

namespace morvex {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// The character of UTF-8 text at `pos`, moving `pos` past it. A byte that starts no valid
// sequence reads as U+FFFD and is skipped alone.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
  const Utf8Character c = Utf8CharacterAt(text, pos);
  pos += c.length;
  return c.value;
}

// A trailing odd byte is dropped, since only whole two-byte units are counted.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const std::size_t count = bytes.size() / 2;
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char32_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t u = unit(i);
    // A high surrogate that is last, or that is followed by anything but a low surrogate, falls
    // through to become U+FFFD. The next unit is then read on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Worked pair: units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // Lone low surrogates land here too and become U+FFFD, like unpaired high ones.
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacementCharacter : u);
  }
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](char32_t u) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = NextCharacter(text, pos);
    // Worked split: 0x1F600 - 0x10000 = 0xF600, so the high unit is 0xD800 + 0x3D = D83D and the
    // low unit is 0xDC00 + 0x200 = DE00.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

}  // namespace

// The mark is cut off before conversion, so it never reaches the text. Bytes with no mark are read
// in the caller's code page.
DecodedText DecodeText(std::string_view bytes, const CodePage& cp) {
  if (bytes.starts_with(kUtf16LeBom))
    return {Utf16ToUtf8(bytes.substr(kUtf16LeBom.size()), false), TextEncoding::Utf16LeBom};
  if (bytes.starts_with(kUtf16BeBom))
    return {Utf16ToUtf8(bytes.substr(kUtf16BeBom.size()), true), TextEncoding::Utf16BeBom};
  if (bytes.starts_with(kUtf8Bom))
    return {CodePage::Utf8().ToUnicode(bytes.substr(kUtf8Bom.size())), TextEncoding::Utf8Bom};
  return {cp.ToUnicode(bytes), TextEncoding::CodePage};
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding, const CodePage& cp) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return std::string(kUtf8Bom) + CodePage::Utf8().FromUnicode(utf8);
    case TextEncoding::Utf16LeBom:
      return std::string(kUtf16LeBom) + Utf8ToUtf16(utf8, false);
    case TextEncoding::Utf16BeBom:
      return std::string(kUtf16BeBom) + Utf8ToUtf16(utf8, true);
    case TextEncoding::CodePage:
      break;
  }
  // Reached by the CodePage case, and by any value outside the listed enumerators.
  return cp.FromUnicode(utf8);
}

}  // namespace morvex

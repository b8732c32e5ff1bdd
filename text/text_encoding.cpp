/*
 * DecodeText looks for a UTF-16 LE, UTF-16 BE or UTF-8 byte-order mark and otherwise converts from
 * the code page. It returns the UTF-8 text together with the form it found. EncodeText takes that
 * form back and writes the text out with the same mark.
 */
#include "text/text_encoding.h"

#include "text/utf8.h"

namespace morvex {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

std::string Utf16BytesToUtf8(std::string_view bytes, bool big_endian) {
  // Integer division drops an odd last byte.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The bytes 41 00 give U+0041 in little-endian order; 00 41 give it in big-endian order.
    units[i] = static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  }
  return Utf16ToUtf8(units);
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool big_endian) {
  const std::u16string units = Utf8ToUtf16(text);
  std::string out;
  out.reserve(units.size() * 2);
  for (const char16_t u : units) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    // Big-endian writes the high byte first, little-endian the low byte.
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes, const CodePage& cp) {
  if (bytes.starts_with(kUtf16LeBom))
    return {Utf16BytesToUtf8(bytes.substr(kUtf16LeBom.size()), false), TextEncoding::Utf16LeBom};
  if (bytes.starts_with(kUtf16BeBom))
    return {Utf16BytesToUtf8(bytes.substr(kUtf16BeBom.size()), true), TextEncoding::Utf16BeBom};
  if (bytes.starts_with(kUtf8Bom))
    return {ReplaceInvalidUtf8(bytes.substr(kUtf8Bom.size()), kReplacementUtf8),
            TextEncoding::Utf8Bom};
  // With no mark, the whole input, first bytes included, goes to the code page.
  return {cp.ToUnicode(bytes), TextEncoding::CodePage};
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding, const CodePage& cp) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return std::string(kUtf8Bom) +
             ReplaceInvalidUtf8(utf8, std::string_view(&CodePage::kSubstitute, 1));
    case TextEncoding::Utf16LeBom:
      return std::string(kUtf16LeBom) + Utf8ToUtf16Bytes(utf8, false);
    case TextEncoding::Utf16BeBom:
      return std::string(kUtf16BeBom) + Utf8ToUtf16Bytes(utf8, true);
    case TextEncoding::CodePage:
      // This case, and any value outside the enumerators, ends in FromUnicode below.
      break;
  }
  return cp.FromUnicode(utf8);
}

}  // namespace morvex

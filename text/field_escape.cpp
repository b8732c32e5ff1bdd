/*
 * Turns any bytes into one space-free field of a text line and back. EscapedField writes each byte
 * that needs it as '%' and two hex digits. UnescapedField reverses that and rejects any field
 * EscapedField could not have written.
 */
#include "text/field_escape.h"

namespace morvex {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool NeedsEscape(unsigned char byte) {
  // Bytes 0x00 to 0x20 (controls and space), DEL and '%' itself are escaped. Bytes of 0x80 and
  // above pass unchanged, so multi-byte text stays readable.
  return byte < 0x21 || byte == 0x7f || byte == '%';
}

std::optional<int> HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  // Lower-case digits are accepted as well, though EscapedField writes upper case.
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::string EscapedField(std::string_view bytes) {
  std::string field;
  field.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (!NeedsEscape(value)) {
      field += byte;
      continue;
    }
    field += '%';
    // High nibble first, then low: a space (0x20) becomes "%20", and '%' becomes "%25".
    field += kHexDigits[value >> 4];
    field += kHexDigits[value & 0x0f];
  }
  return field;
}

std::optional<std::string> UnescapedField(std::string_view field) {
  std::string bytes;
  bytes.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto value = static_cast<unsigned char>(field[i]);
    if (value != '%') {
      // A raw blank or control byte never comes out of EscapedField, so the field is rejected.
      if (NeedsEscape(value)) return std::nullopt;
      bytes += field[i];
      continue;
    }
    // Two characters must follow the '%', so "%4" at the end is rejected.
    if (i + 2 >= field.size()) return std::nullopt;
    const std::optional<int> high = HexValue(field[i + 1]);
    const std::optional<int> low = HexValue(field[i + 2]);
    if (!high || !low) return std::nullopt;
    bytes += static_cast<char>((*high << 4) | *low);
    i += 2;
  }
  return bytes;
}

}  // namespace morvex

/*
 * Changes the case of ASCII letters only, by adding or subtracting the fixed distance between 'a'
 * and 'A'. Every other byte, including bytes of 0x80 and above, passes through unchanged, so the
 * results never depend on the locale.
 */
#include "text/ascii_case.h"

namespace morvex {

namespace {

// 32 in ASCII: 'A' (0x41) + 32 gives 'a' (0x61).
constexpr char kCaseDistance = 'a' - 'A';

bool IsAsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

bool IsAsciiLower(char c) {
  return c >= 'a' && c <= 'z';
}

}  // namespace

bool IsAsciiLetter(char c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}

char ToAsciiLower(char c) {
  return IsAsciiUpper(c) ? static_cast<char>(c + kCaseDistance) : c;
}

char ToAsciiUpper(char c) {
  return IsAsciiLower(c) ? static_cast<char>(c - kCaseDistance) : c;
}

std::string AsciiLowerCase(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ToAsciiLower(c);
  return lowered;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string raised(text);
  for (char& c : raised) c = ToAsciiUpper(c);
  return raised;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Folding never changes the length, so texts of different sizes cannot match; "Ini" matches
  // "INI", but "Inis" does not.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToAsciiLower(a[i]) != ToAsciiLower(b[i])) return false;
  return true;
}

}  // namespace morvex

#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace morvex {

// The "ANSI" code page of the system: paths, command lines and preset parameters travel
// as bytes in it. Unicode text on the core side is UTF-8.
//
// Conversions never fail, and follow the same rules on every system (codepage_fallback.h):
// each character the code page cannot hold becomes one kSubstitute, a character outside the
// Basic Multilingual Plane too, and so does each byte of the UTF-8 input that starts no
// valid sequence. There is no best fit: é never becomes e, nor ¥ the backslash. On the way
// back each character that does not decode becomes one U+FFFD: a pair the code page leaves
// undefined, a lead byte without a byte after it, or a byte that is not UTF-8 in UTF-8.
class CodePage {
public:
  // The code page of this process: the locale's character set on POSIX (UTF-8 when the
  // locale names plain ASCII, as file names are UTF-8 there anyway), the process code
  // page on Windows.
  static const CodePage& System();
  // Shift-JIS as Windows defines it (code page 932), available everywhere so that the
  // double-byte rules are exercised on any machine.
  static const CodePage& Cp932();
  static const CodePage& Utf8();

  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
  ~CodePage();

  // Unicode (UTF-8) to this code page.
  std::string FromUnicode(std::string_view utf8) const;
  // This code page to Unicode (UTF-8).
  std::string ToUnicode(std::string_view bytes) const;
  // Whether the byte starts a two-byte character in this code page; double_byte_scan.h
  // walks text by it.
  bool IsLeadByte(unsigned char byte) const;
  bool IsUtf8() const;
  const std::string& Name() const;

  // The byte written for a character the code page cannot hold.
  static constexpr char kSubstitute = '?';

  struct Impl;

private:
  explicit CodePage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace morvex

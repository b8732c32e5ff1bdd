#pragma once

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
//
// The text rules see only this interface; the conversions themselves are the system's
// (platform/codepage_posix.cpp, platform/codepage_win.cpp), which also supply the three
// code pages below.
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
  virtual ~CodePage();

  // Unicode (UTF-8) to this code page.
  virtual std::string FromUnicode(std::string_view utf8) const = 0;
  // This code page to Unicode (UTF-8).
  virtual std::string ToUnicode(std::string_view bytes) const = 0;
  // Whether the byte starts a two-byte character in this code page; double_byte_scan.h
  // walks text by it.
  virtual bool IsLeadByte(unsigned char byte) const = 0;
  virtual bool IsUtf8() const = 0;
  virtual const std::string& Name() const = 0;

  // The byte written for a character the code page cannot hold.
  static constexpr char kSubstitute = '?';

protected:
  CodePage();
};

}  // namespace morvex

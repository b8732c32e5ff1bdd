#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// How the converter's console output is encoded.
//
// ffmpeg on Windows takes its arguments as UTF-16 and prints everything, file names
// included, in UTF-8 whatever the code page. An older or another converter prints in the
// code page, and a converter log holds our own lines in it too (the command line, how the
// row ended). Text in a double-byte code page is seldom valid UTF-8, and ASCII reads the
// same either way, so each line is taken as UTF-8 when it is valid UTF-8 and in the code
// page otherwise. Elsewhere the converter prints the bytes it was given, in the locale's
// code page.
enum class ConverterCharset {
  CodePage,
  Utf8ElseCodePage,
};

// The converter's way on this system: Utf8ElseCodePage on Windows, else CodePage.
ConverterCharset NativeConverterCharset();

// The converter's output as Unicode (UTF-8). Lines, ended by CR or LF, are decided one by
// one; the line ends are kept. What does not decode becomes U+FFFD as in CodePage.
std::string ConverterTextToUnicode(std::string_view bytes, const CodePage& cp,
                                   ConverterCharset charset);

}  // namespace morvex

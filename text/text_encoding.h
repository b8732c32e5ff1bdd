#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// How a text file is stored: in the code page, or in a Unicode form announced by its
// byte-order mark.
enum class TextEncoding { CodePage, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedText {
  std::string utf8;
  TextEncoding encoding = TextEncoding::CodePage;
};

// A file's bytes as Unicode (UTF-8), recognising the byte-order marks of UTF-8 and UTF-16.
// An unpaired surrogate becomes U+FFFD and an odd last byte of UTF-16 is dropped.
DecodedText DecodeText(std::string_view bytes, const CodePage& cp);

// Unicode (UTF-8) back into `encoding`, with its byte-order mark.
std::string EncodeText(std::string_view utf8, TextEncoding encoding, const CodePage& cp);

}  // namespace morvex

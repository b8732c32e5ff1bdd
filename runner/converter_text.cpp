#include "runner/converter_text.h"

#include <algorithm>

#include "text/utf8.h"

namespace morvex {

ConverterCharset NativeConverterCharset() {
#ifdef _WIN32
  return ConverterCharset::Utf8ElseCodePage;
#else
  return ConverterCharset::CodePage;
#endif
}

std::string ConverterTextToUnicode(std::string_view bytes, const CodePage& cp,
                                   ConverterCharset charset) {
  if (charset == ConverterCharset::CodePage || cp.IsUtf8()) return cp.ToUnicode(bytes);
  std::string text;
  text.reserve(bytes.size() * 2);
  // CR and LF are never part of a character, neither in UTF-8 nor in a double-byte code
  // page, whose second bytes lie above them.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    const std::string_view line = bytes.substr(start, end - start);
    if (IsValidUtf8(line)) {
      text += line;
    } else {
      text += cp.ToUnicode(line);
    }
    if (end < bytes.size()) text += bytes[end];
    start = end + 1;
  }
  return text;
}

}  // namespace morvex

#include "app/error_text.h"

namespace morvex {

std::string ErrorBoxText(std::string_view utf8Message) {
  std::string text(utf8Message);
  // Any UTF-8 lead or continuation byte is above '.', as is the code point it belongs to.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string FailedFileLine(std::string_view program, std::string_view path,
                           std::string_view utf8Reason, const CodePage& cp) {
  std::string line(program);
  line += ": ";
  line += cp.IsUtf8() ? std::string(path) : cp.ToUnicode(path);
  line += ": ";
  line += utf8Reason;
  return line;
}

}  // namespace morvex

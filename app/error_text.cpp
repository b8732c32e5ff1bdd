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
  const std::string decoded = cp.ToUnicode(path);
  const std::string shown = cp.IsUtf8() ? std::string(path) : decoded;
  // ffmpeg begins many of its messages with the input's name, which the line gives already.
  for (const std::string& name : {shown, decoded}) {
    const std::string prefix = name + ": ";
    if (utf8Reason.size() > prefix.size() && utf8Reason.starts_with(prefix)) {
      utf8Reason.remove_prefix(prefix.size());
      break;
    }
  }
  std::string line(program);
  line += ": ";
  line += shown;
  line += ": ";
  line += utf8Reason;
  return line;
}

}  // namespace morvex

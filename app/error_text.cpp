#include "app/error_text.h"

namespace morvex {

std::string ErrorBoxText(std::string_view utf8Message) {
  std::string text(utf8Message);
  // Any UTF-8 lead or continuation byte is above '.', as is the code point it belongs to.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace morvex

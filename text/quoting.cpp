#include "text/quoting.h"

namespace morvex {

std::string QuotePath(std::string_view path, PathStyle style) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (style == PathStyle::Posix && (c == '\\' || c == '"' || c == '$' || c == '`'))
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace morvex

/*
 * Each function builds a new string byte by byte, adding escapes and quotes around the copied
 * bytes.
 */
#include "text/quoting.h"

namespace morvex {

std::string QuotePath(std::string_view path, PathStyle style) {
  std::string quoted = "\"";
  for (const char c : path) {
    // On POSIX, a$b becomes "a\$b".
    if (style == PathStyle::Posix && (c == '\\' || c == '"' || c == '$' || c == '`'))
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string ShellSingleQuoted(std::string_view argument) {
  std::string quoted = "'";
  for (const char c : argument) {
    if (c == '\'') {
      // it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string BatchPercentsDoubled(std::string_view text) {
  std::string doubled;
  doubled.reserve(text.size());
  for (const char c : text) {
    doubled += c;
    // 100% becomes 100%%.
    if (c == '%') doubled += '%';
  }
  return doubled;
}

}  // namespace morvex

#include "text/path_spelling.h"

#include "text/ascii_case.h"
#include "text/double_byte_scan.h"

namespace morvex {

std::string PathSpellingKey(std::string_view path, PathStyle style, const CodePage& cp) {
  std::string key(path);
  if (style != PathStyle::Windows) return key;
  // Only single-byte characters are folded: in CP932 the second byte of ア is 'A' and that
  // of ヂ is 'a', and they are different names.
  for (std::size_t pos = 0; pos < key.size();) {
    const std::size_t length = CharLengthAt(cp, key, pos);
    if (length == 1) key[pos] = ToAsciiLower(key[pos]);
    pos += length;
  }
  return key;
}

}  // namespace morvex

/*
 * The byte length of the character at pos: two only for a lead byte that has a byte after it.
 */
#include "platform/codepage.h"

namespace morvex {

std::size_t CharLengthAt(const CodePage& cp, std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && cp.IsLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
  return 1;
}

}  // namespace morvex

/*
 * Parses the state and parent pid of a /proc stat line, and writes decimals, without allocating.
 */
#include "platform/process_stat.h"

#include "text/int32_parse.h"

namespace morvex {

bool ParseProcessStat(std::string_view text, ProcessStat& stat) {
  // The name is the only field that is no number: the last parenthesis closes it.
  const std::size_t nameEnd = text.rfind(')');
  // In "7 (a) b) S 1 " the name "a) b" ends at the last parenthesis.
  if (nameEnd == std::string_view::npos || text.find(" (") > nameEnd) return false;
  text.remove_prefix(nameEnd + 1);
  if (text.size() < 4 || text[0] != ' ' || text[1] == ' ' || text[2] != ' ') return false;
  const char state = text[1];
  text.remove_prefix(3);
  long parent = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && IsAsciiDigit(text[digits]); ++digits) {
    // An eleventh digit fails the parse.
    if (digits == 10) return false;
    parent = parent * 10 + (text[digits] - '0');
  }
  // A blank must follow the pid, so a text cut inside it fails.
  if (digits == 0 || digits == text.size() || text[digits] != ' ') return false;
  stat.state = state;
  stat.parent = parent;
  return true;
}

char* WriteDecimal(char* at, long number) {
  char digits[24];
  int count = 0;
  // Zero still yields "0"; digits are collected lowest first, then copied out reversed.
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace morvex

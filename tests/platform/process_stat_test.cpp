#include "platform/process_stat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace morvex {
namespace {

TEST(ParseProcessStat, FindsStateAndParentPastAnyName) {
  const struct {
    std::string text;
    bool read;
    char state;
    long parent;
  } cases[] = {
      {"1234 (ffmpeg) S 1200 1234 1200 0 -1 4194560 1 0 0 0\n", true, 'S', 1200},
      {"7 (sh) Z 1 7 7 0", true, 'Z', 1},
      // A name may hold blanks and parentheses, even what looks like the fields after it.
      {"55 (a b) R 3 55\n", true, 'R', 3},
      {"56 (x) R 9 (y) S 4194304 56 56\n", true, 'S', 4194304},
      {"57 ()) ) D 12 57\n", true, 'D', 12},
      {"58 () T 2 58\n", true, 'T', 2},
      // Cut anywhere after the blank behind the parent: still read.
      {"59 (cut) S 77 ", true, 'S', 77},
      // Cut shorter, the parent could be a prefix of the real one.
      {"60 (cut) S 77", false, '\0', 0},
      {"61 (cut) S ", false, '\0', 0},
      {"62 (cut", false, '\0', 0},
      {"", false, '\0', 0},
      {"63 cut) S 1 63\n", false, '\0', 0},
      {"64 (x) SS 1 64\n", false, '\0', 0},
      {"65 (x)  S 1 65\n", false, '\0', 0},
      {"66 (x) S -1 66\n", false, '\0', 0},
      {"67 (x) S 1x 67\n", false, '\0', 0},
      {"68 (x) S 99999999999 68\n", false, '\0', 0},
  };
  for (const auto& c : cases) {
    ProcessStat stat;
    EXPECT_EQ(ParseProcessStat(c.text, stat), c.read) << c.text;
    EXPECT_EQ(stat.state, c.state) << c.text;
    EXPECT_EQ(stat.parent, c.parent) << c.text;
  }
}

TEST(WriteDecimal, WritesTheDigitsAndReturnsTheEnd) {
  for (const long number : {0L, 7L, 10L, 4194304L, 2147483647L}) {
    char text[24] = {};
    const char* end = WriteDecimal(text, number);
    EXPECT_EQ(std::string_view(text, std::size_t(end - text)), std::to_string(number));
    EXPECT_EQ(*end, '\0');
  }
}

}  // namespace
}  // namespace morvex

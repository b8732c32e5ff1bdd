#include "text/quoting.h"

#include <gtest/gtest.h>

namespace morvex {
namespace {

TEST(QuotePath, EscapesOnlyWhatDoubleQuotesLeaveSpecialOnPosix) {
  EXPECT_EQ(QuotePath(R"(a\"$`b ' ! * ~ # & ;)", PathStyle::Posix),
            R"("a\\\"\$\`b ' ! * ~ # & ;")");
  EXPECT_EQ(QuotePath(R"(a\"$`b)", PathStyle::Windows), R"("a\"$`b")");
  // Byte by byte: the 5C of 表 in CP932 is escaped too, as a byte-reading shell needs.
  EXPECT_EQ(QuotePath("\x95\x5C", PathStyle::Posix), "\"\x95\x5C\x5C\"");
}

// Whatever the argument holds, /bin/sh reads it back as one literal word.
TEST(ShellSingleQuoted, LeavesNothingForTheShellToExpand) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {R"($(rm -rf ~); `id` | > \ " * #)", R"('$(rm -rf ~); `id` | > \ " * #')"},
      {"it's", R"('it'\''s')"},
      {"''", R"(''\'''\''')"},
      {"\x95\x5C", "'\x95\x5C'"},  // 表 in CP932 keeps its 5C inside the quotes
  };
  for (const auto& c : cases) EXPECT_EQ(ShellSingleQuoted(c.argument), c.quoted) << c.argument;
}

TEST(BatchPercentsDoubled, DoublesEveryPercentAndNothingElse) {
  EXPECT_EQ(BatchPercentsDoubled(""), "");
  EXPECT_EQ(BatchPercentsDoubled(R"(-vf "scale=iw*50%:-1" %PATH% %%)"),
            R"(-vf "scale=iw*50%%:-1" %%PATH%% %%%%)");
  EXPECT_EQ(BatchPercentsDoubled(R"(^ & | < > " !)"), R"(^ & | < > " !)");
}

}  // namespace
}  // namespace morvex

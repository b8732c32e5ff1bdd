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

}  // namespace
}  // namespace morvex

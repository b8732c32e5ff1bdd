// Windows's own text is UTF-16 in wchar_t; only there is it converted.
#ifdef _WIN32

#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

TEST(WideText, ConvertsBothWaysAndRepairsWhatIsBroken) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } both_ways[] = {
      {"", L""},
      {"C:\\Users\\\xE7\x94\xB0\xE4\xB8\xAD", L"C:\\Users\\\u7530\u4e2d"},
      {"\xF0\x9F\x98\x80", std::wstring(L"\xD83D\xDE00")},  // one character, two units
  };
  for (const auto& c : both_ways) {
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b"),
            L"a\xFFFD"
            L"b");
  EXPECT_EQ(WideToUtf8(std::wstring(L"a\xDC00"
                                    L"b")),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace morvex

#endif  // _WIN32

/*
 * Converts between UTF-8 and Windows wide strings by way of char16_t, copying unit by unit. The
 * static_assert keeps each UTF-16 unit whole in a wchar_t.
 */
#include "platform/wide_text.h"

#include "text/utf8.h"

namespace morvex {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t holds UTF-16 on Windows");

std::wstring Utf8ToWide(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string WideToUtf8(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace morvex

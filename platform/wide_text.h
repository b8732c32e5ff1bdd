#pragma once

#include <string>
#include <string_view>

namespace morvex {

// Windows speaks UTF-16 in wchar_t; the cores speak UTF-8. Both ways always succeed: a byte
// that starts no valid UTF-8 sequence, and a surrogate without its other half, become
// U+FFFD (text/utf8.h).
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace morvex

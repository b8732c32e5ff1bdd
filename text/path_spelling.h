#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// What two paths that name one file by their spelling have in common: the bytes on POSIX;
// on Windows the bytes with ASCII letters of single-byte characters in lower case.
std::string PathSpellingKey(std::string_view path, PathStyle style, const CodePage& cp);

}  // namespace morvex

#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex::testing_support {

// Test texts are written in UTF-8 and turned into the bytes the program holds.
inline std::string Sjis(std::string_view utf8) {
  return CodePage::Cp932().FromUnicode(utf8);
}

}  // namespace morvex::testing_support

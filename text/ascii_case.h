#pragma once

#include <string>
#include <string_view>

namespace morvex {

// Letter case of ASCII letters only, whatever the process locale says: the names compared
// this way (INI sections and keys, Windows path spellings, URI schemes, code page names)
// ignore the case of A to Z and nothing else. Every other byte, including each byte of a
// multi-byte character, stays as it is.

bool IsAsciiLetter(char c);
char ToAsciiLower(char c);
char ToAsciiUpper(char c);

std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);

// Whether the texts are equal once their ASCII letters are folded to one case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace morvex

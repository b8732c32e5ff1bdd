#pragma once

#include <filesystem>
#include <string>

namespace morvex {

// A file-system path as Unicode (UTF-8) text, to be shown or written into a message. On
// POSIX the name's bytes are in the locale's character set (CodePage::System), each byte
// that does not decode becoming U+FFFD. On Windows the path is UTF-16: mingw's
// path::string() gives UTF-8 there, not the code page, so a path never goes through the
// code page on its way to the user.
std::string PathToUnicode(const std::filesystem::path& path);

}  // namespace morvex

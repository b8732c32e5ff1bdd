/*
 * On POSIX a code-page path's bytes are already the file name, so only CodePagePathOf uses the
 * code page, to convert Unicode text.
 */
#include <system_error>

#include "platform/native_path.h"

namespace morvex {

std::filesystem::path NativePath(std::string_view ansi, const CodePage&) {
  return std::filesystem::path(std::string(ansi));
}

bool FileExists(std::string_view ansi, const CodePage& cp) {
  std::error_code error;
  return std::filesystem::is_regular_file(NativePath(ansi, cp), error);
}

std::string CodePagePathOf(std::string_view utf8Path, const CodePage& cp) {
  return cp.FromUnicode(utf8Path);
}

std::string CurrentFolder(const CodePage&) {
  std::error_code error;
  // On error the path is empty, and so is the text.
  return std::filesystem::current_path(error).native();
}

}  // namespace morvex

#include <system_error>

#include "platform/native_path.h"

namespace morvex {

std::filesystem::path NativePath(std::string_view ansi, const CodePage& cp) {
  const std::string utf8 = cp.ToUnicode(ansi);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(std::string_view ansi, const CodePage& cp) {
  std::error_code error;
  return std::filesystem::is_regular_file(NativePath(ansi, cp), error);
}

std::string CurrentFolder(const CodePage& cp) {
  std::error_code error;
  const std::u8string utf8 = std::filesystem::current_path(error).u8string();
  return cp.FromUnicode(std::string(utf8.begin(), utf8.end()));
}

}  // namespace morvex

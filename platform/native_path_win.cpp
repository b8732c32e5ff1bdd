#include <windows.h>

#include <system_error>

#include "platform/native_path.h"
#include "platform/path_text.h"
#include "platform/wide_text.h"

namespace morvex {

std::filesystem::path NativePath(std::string_view ansi, const CodePage& cp) {
  return std::filesystem::path(Utf8ToWide(cp.ToUnicode(ansi)));
}

bool FileExists(std::string_view ansi, const CodePage& cp) {
  std::error_code error;
  return std::filesystem::is_regular_file(NativePath(ansi, cp), error);
}

namespace {

// The code-page text of `utf8`, when every character comes back the same; else empty.
std::string Exactly(std::string_view utf8, const CodePage& cp) {
  std::string ansi = cp.FromUnicode(utf8);
  return cp.ToUnicode(ansi) == utf8 ? ansi : std::string();
}

}  // namespace

std::string CodePagePathOf(std::string_view utf8Path, const CodePage& cp) {
  if (std::string ansi = Exactly(utf8Path, cp); !ansi.empty() || utf8Path.empty()) return ansi;
  const std::wstring path = Utf8ToWide(utf8Path);
  // Asked first for the length, the terminating NUL included; then for the name.
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return {};
  std::wstring shortPath(length, L'\0');
  const DWORD size = GetShortPathNameW(path.c_str(), shortPath.data(), length);
  if (size == 0 || size >= length) return {};
  shortPath.resize(size);
  return Exactly(WideToUtf8(shortPath), cp);
}

std::string CurrentFolder(const CodePage& cp) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return {};
  return CodePagePathOf(PathToUnicode(current), cp);
}

}  // namespace morvex

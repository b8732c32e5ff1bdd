/*
 * Finds and makes the Windows log folder: DefaultLogFolder puts it at morvex\logs under
 * LOCALAPPDATA, or gives an empty path when that variable is unset or cannot be read;
 * MakeLogFolder creates it with any missing parents.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/log_folder.h"

namespace morvex {

std::filesystem::path LogFolderUnder(const char*, const char*) {
  return {};
}

bool MakeLogFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // True only when the folder now exists as a directory.
  return !error && std::filesystem::is_directory(folder, error);
}

std::filesystem::path DefaultLogFolder() {
  const DWORD needed = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), needed);
  // A length at or past `needed` means the variable grew between the two reads.
  if (length == 0 || length >= needed) return {};
  value.resize(length);
  return std::filesystem::path(value) / L"morvex" / L"logs";
}

}  // namespace morvex

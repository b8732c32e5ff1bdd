#include <windows.h>

#include <optional>
#include <string>

#include "platform/same_file.h"

namespace morvex {

namespace {

struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};

std::wstring Widen(const CodePage& cp, std::string_view bytes) {
  const std::string utf8 = cp.ToUnicode(bytes);
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::optional<FileIdentity> IdentityOf(const CodePage& cp, std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  const std::wstring wide = Widen(cp, path);
  // Reading attributes is all the identity needs; the backup flag lets a folder be opened
  // too, and the share modes keep us out of the way of any other user of the file.
  HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool DiskSameFileTest::Same(std::string_view a, std::string_view b) const {
  const auto first = IdentityOf(cp_, a);
  if (!first) return false;
  const auto second = IdentityOf(cp_, b);
  if (!second) return false;
  return first->volume == second->volume && first->index_high == second->index_high &&
         first->index_low == second->index_low;
}

}  // namespace morvex

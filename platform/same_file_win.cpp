#include <windows.h>

#include <string>

#include "platform/same_file.h"
#include "platform/wide_text.h"

namespace morvex {

namespace {

// Reading attributes is all we need; the backup flag lets a folder be opened too, and the
// share modes keep us out of the way of any other user of the file. `flags` may add
// FILE_FLAG_OPEN_REPARSE_POINT, to open a link itself instead of what it leads to.
HANDLE OpenForAttributes(const CodePage& cp, std::string_view path, DWORD flags) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return INVALID_HANDLE_VALUE;
  const std::wstring wide = Utf8ToWide(cp.ToUnicode(path));
  return CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

std::optional<FileIdentity> DiskSameFileTest::IdentityOf(std::string_view path) const {
  HANDLE file = OpenForAttributes(cp_, path, 0);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool DiskSameFileTest::IsSymbolicLink(std::string_view path) const {
  HANDLE file = OpenForAttributes(cp_, path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILE_ATTRIBUTE_TAG_INFO info{};
  const BOOL ok = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info);
  CloseHandle(file);
  // Other reparse points, such as files kept in the cloud or deduplicated, are ordinary
  // files to whoever writes them.
  return ok && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
          info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

}  // namespace morvex

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "platform/durable_append.h"

namespace morvex {

namespace {

bool AppendAndFlush(HANDLE file, std::string_view bytes) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &info) == FALSE ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == FALSE || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool AppendDurably(const std::filesystem::path& file, std::string_view bytes) {
  if (file.empty()) return false;
  // With append access alone every write lands at the end. Others may read the file, and
  // replace it by a rename, while we write. A link is opened as itself, to be refused.
  HANDLE handle =
      CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool appended = AppendAndFlush(handle, bytes);
  return CloseHandle(handle) != FALSE && appended;
}

}  // namespace morvex

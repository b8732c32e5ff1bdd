#include <windows.h>

#include <string>

#include "platform/atomic_file.h"

namespace morvex {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileMode) {
  const std::wstring target = path.wstring();
  const std::wstring temp = target + L".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    ok = WriteFile(file, bytes.data(), chunk, &written, nullptr) != FALSE && written == chunk;
    bytes.remove_prefix(written);
  }
  ok = ok && FlushFileBuffers(file) != FALSE;
  ok = CloseHandle(file) != FALSE && ok;
  if (ok) {
    ok = MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace morvex

#include <windows.h>

#include "platform/owner_lock.h"

namespace morvex {

struct OwnerLock::Held {
  HANDLE file = INVALID_HANDLE_VALUE;
};

OwnerLock::OwnerLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

std::unique_ptr<OwnerLock> OwnerLock::TryTake(const std::filesystem::path& path) {
  if (path.empty()) return nullptr;
  // Shared with nobody: any other open of the file, ours included, fails while the handle
  // lives, and the system closes the handle when the process ends, however it ends. A link
  // is opened as itself, to be refused below without touching what it leads to. The default
  // security attributes keep the handle from child processes.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // The file goes when the last handle closes. Asked for only now, and not with
  // FILE_FLAG_DELETE_ON_CLOSE at the open, so that a refused link or device stays as it was.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &info) == FALSE ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) ==
          FALSE) {
    CloseHandle(file);
    return nullptr;
  }
  return std::unique_ptr<OwnerLock>(new OwnerLock(std::make_unique<Held>(Held{file})));
}

OwnerLock::~OwnerLock() {
  CloseHandle(held_->file);
}

}  // namespace morvex

/*
 * Reads a whole regular file through a Windows handle, within a byte limit. Anything whose handle
 * type is not disk, or that carries the directory attribute, is refused. The reported size is
 * checked against the limit first. The file is then read in chunks of at most 1 MiB into a buffer
 * that can grow, so a file that grew after its size was taken is still caught. The small handle
 * class closes the handle on every return path.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/regular_file.h"

namespace morvex {

namespace {

class FileHandle {
public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

private:
  HANDLE handle_;
};

}  // namespace

RegularFile ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all; a pipe or a console
  // opens (or fails) at once and is refused by its type.
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // These two codes mean that the name, or a folder on the way to it, is missing; any other
  // failure, such as denied access, counts as Unreadable.
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return RegularFile::Failed(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                   ? RegularFileStatus::Missing
                                   : RegularFileStatus::Unreadable);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // GetFileType rules out pipes and consoles; the directory attribute is checked as well, in case
  // a folder handle got this far.
  if (GetFileType(file.get()) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(file.get(), &info) == FALSE ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return RegularFile::Failed(RegularFileStatus::Unreadable);
  }
  const std::uint64_t size =
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // This first check uses the size the system reported; growth during the read is caught by the
  // loop below.
  if (size > maxBytes) return RegularFile::Failed(RegularFileStatus::TooLarge);

  RegularFile result;
  // As std::filesystem reports it: the read-only attribute removes every write bit.
  result.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0
                           ? std::filesystem::perms::all & ~(std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_write |
                                                             std::filesystem::perms::others_write)
                           : std::filesystem::perms::all;
  // The file may grow while it is read: one byte beyond the limit is enough to tell.
  const std::size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  // One byte past the reported size leaves room to see growth: a 10-byte file with a limit of 100
  // starts with an 11-byte buffer, and reading 10 bytes followed by a read of 0 ends the loop.
  result.bytes.resize(std::min<std::size_t>(cap, static_cast<std::size_t>(size) + 1));
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      // A full buffer at the cap means maxBytes + 1 bytes arrived, so the file went over its limit
      // while being read.
      if (filled > maxBytes || filled == cap)
        return RegularFile::Failed(RegularFileStatus::TooLarge);
      // The parentheses around std::min keep the min macro from windows.h from expanding here.
      result.bytes.resize((std::min)(cap, filled * 2 + 4096));
    }
    // ReadFile takes a DWORD count; capping each request at 1 MiB keeps the cast from truncating a
    // large remainder.
    const DWORD chunk = static_cast<DWORD>(
        std::min<std::size_t>(result.bytes.size() - filled, std::size_t{1} << 20));
    DWORD got = 0;
    if (ReadFile(file.get(), result.bytes.data() + filled, chunk, &got, nullptr) == FALSE) {
      return RegularFile::Failed(RegularFileStatus::Unreadable);
    }
    // A successful read of zero bytes means the end of the file.
    if (got == 0) break;
    filled += got;
  }
  if (filled > maxBytes) return RegularFile::Failed(RegularFileStatus::TooLarge);
  // Shrinks the buffer to what was actually read, which drops the spare byte.
  result.bytes.resize(filled);
  result.status = RegularFileStatus::Read;
  return result;
}

}  // namespace morvex

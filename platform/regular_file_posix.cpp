#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/regular_file.h"

namespace morvex {

namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

RegularFile ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // What is seen to be no regular file is not even opened: opening some devices does
  // something. The type is checked once more on the opened file below.
  struct stat seen {};
  if (stat(path.c_str(), &seen) != 0) {
    return RegularFile::Failed(errno == ENOENT || errno == ENOTDIR ? RegularFileStatus::Missing
                                                                   : RegularFileStatus::Unreadable);
  }
  if (!S_ISREG(seen.st_mode)) return RegularFile::Failed(RegularFileStatus::Unreadable);
  // Without O_NONBLOCK, opening a named pipe for reading waits until a writer comes, which
  // may be never; with it the open returns at once, and the type check below refuses it.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    return RegularFile::Failed(errno == ENOENT || errno == ENOTDIR ? RegularFileStatus::Missing
                                                                   : RegularFileStatus::Unreadable);
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return RegularFile::Failed(RegularFileStatus::Unreadable);
  }
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return RegularFile::Failed(RegularFileStatus::TooLarge);
  }
  // Regular files ignore the flag, but a file under a mandatory lock would answer EAGAIN.
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return RegularFile::Failed(RegularFileStatus::Unreadable);
  }

  RegularFile result;
  result.permissions = static_cast<std::filesystem::perms>(info.st_mode & 07777);
  // The file may grow while it is read: one byte beyond the limit is enough to tell.
  const std::size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  result.bytes.resize(std::min(cap, static_cast<std::size_t>(info.st_size) + 1));
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      if (filled > maxBytes || filled == cap)
        return RegularFile::Failed(RegularFileStatus::TooLarge);
      result.bytes.resize(std::min(cap, filled * 2 + 4096));
    }
    const ssize_t got =
        read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return RegularFile::Failed(RegularFileStatus::Unreadable);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) return RegularFile::Failed(RegularFileStatus::TooLarge);
  result.bytes.resize(filled);
  result.status = RegularFileStatus::Read;
  return result;
}

}  // namespace morvex

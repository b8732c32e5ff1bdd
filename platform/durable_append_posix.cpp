#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_write.h"
#include "platform/durable_append.h"

namespace morvex {

namespace {

bool AppendAndSync(int fd, std::string_view bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The flag only kept the open from waiting on a named pipe; on a regular file it could
  // merely turn a write into EAGAIN.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  return WriteAllBytes(fd, bytes) && fdatasync(fd) == 0;
}

}  // namespace

bool AppendDurably(const std::filesystem::path& file, std::string_view bytes) {
  // O_NONBLOCK: a named pipe nobody reads fails to open at once instead of waiting.
  const int fd =
      open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  const bool appended = AppendAndSync(fd, bytes);
  return close(fd) == 0 && appended;
}

}  // namespace morvex

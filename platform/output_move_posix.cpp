#include "platform/output_move.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace morvex {

namespace {

bool ExistsAsEntry(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

OutputMove MoveWithoutReplacing(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return OutputMove::Moved;
  if (errno == EEXIST) return OutputMove::NameTaken;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return OutputMove::Failed;
  // A file system without that kind of rename: a second name that cannot replace anything,
  // then the first name goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return OutputMove::Moved;
  }
  if (errno == EEXIST) return OutputMove::NameTaken;
  // Nor hard links (a FAT stick): only a look first is left.
  if (ExistsAsEntry(to)) return OutputMove::NameTaken;
  return ::rename(from.c_str(), to.c_str()) == 0 ? OutputMove::Moved : OutputMove::Failed;
}

bool MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace morvex

#include <sys/stat.h>

#include <string>

#include "platform/same_file.h"

namespace morvex {

namespace {

bool StatPath(std::string_view path, struct stat& info) {
  // A NUL byte would cut the name short and stat a different file.
  if (path.find('\0') != std::string_view::npos) return false;
  return ::stat(std::string(path).c_str(), &info) == 0;
}

}  // namespace

bool DiskSameFileTest::Same(std::string_view a, std::string_view b) const {
  // File names on POSIX are bytes: the code page plays no part.
  static_cast<void>(cp_);
  struct stat first {};
  struct stat second {};
  if (!StatPath(a, first) || !StatPath(b, second)) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace morvex

#include <sys/stat.h>

#include <string>

#include "platform/same_file.h"

namespace morvex {

namespace {

// A NUL byte would cut the name short and ask about a different file.
bool HoldsNul(std::string_view path) {
  return path.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<FileIdentity> DiskSameFileTest::IdentityOf(std::string_view path) const {
  // File names on POSIX are bytes: the code page plays no part.
  static_cast<void>(cp_);
  struct stat info {};
  if (HoldsNul(path) || ::stat(std::string(path).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

bool DiskSameFileTest::IsSymbolicLink(std::string_view path) const {
  struct stat info {};
  if (HoldsNul(path) || ::lstat(std::string(path).c_str(), &info) != 0) return false;
  return S_ISLNK(info.st_mode);
}

}  // namespace morvex

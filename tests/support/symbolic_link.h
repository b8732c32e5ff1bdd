#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace morvex {

// Makes `link` a symbolic link to `target`, a folder when `folder` says so; the target need
// not exist. False where links cannot be made (no privilege, a file system without them).
// On Windows the system is asked directly: mingw-w64's standard library makes none.
inline bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                             bool folder = false) {
#ifdef _WIN32
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (folder) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  // Some systems answer success and make nothing (Wine): the link itself must be there.
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) != 0 &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  std::error_code error;
  if (folder) {
    std::filesystem::create_directory_symlink(target, link, error);
  } else {
    std::filesystem::create_symlink(target, link, error);
  }
  return !error;
#endif
}

}  // namespace morvex

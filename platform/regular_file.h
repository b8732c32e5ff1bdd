#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace morvex {

enum class RegularFileStatus {
  Read,        // `bytes` holds the whole file
  Missing,     // nothing has that name (or a folder on the way is missing)
  Unreadable,  // a folder, a pipe, a device or a socket; no permission; an error while reading
  TooLarge,    // more than the limit the caller gave
};

struct RegularFile {
  RegularFileStatus status = RegularFileStatus::Missing;
  std::string bytes;
  // The permissions of the file that was read, as std::filesystem reports them (on Windows
  // the read-only attribute takes every write bit away).
  std::filesystem::perms permissions = std::filesystem::perms::none;

  static RegularFile Failed(RegularFileStatus status) {
    RegularFile result;
    result.status = status;
    return result;
  }
};

// Reads the whole of `path` when it is a regular file of at most `maxBytes` bytes, links
// followed. It never waits for another program: a named pipe nobody writes to, a terminal
// or a device is refused without reading, and the type is checked on the opened file
// itself, so that a name swapped for a pipe between a look and the open is refused too.
RegularFile ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace morvex

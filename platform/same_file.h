#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// Which file a path leads to: device and inode on POSIX, volume serial number and file
// index on Windows. Two paths with one identity name the same file, however spelled.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// What the rules about file names need to know of the disk, paths being bytes in a code
// page. Pure code takes this as a parameter so that it never reaches the disk itself.
class SameFileTest {
public:
  virtual ~SameFileTest() = default;

  // The file that `path` leads to, links followed; none when it leads to no file (missing,
  // a dangling link, a loop of links).
  virtual std::optional<FileIdentity> IdentityOf(std::string_view path) const = 0;

  // Whether `path` itself is a symbolic link, wherever it leads, also nowhere. On Windows a
  // junction counts as one too.
  virtual bool IsSymbolicLink(std::string_view path) const = 0;

  // Whether two paths name one and the same file: both lead to a file, and to the same one.
  // A path that leads to no file is never the same as another, nor as itself.
  bool Same(std::string_view a, std::string_view b) const;
};

// Asks the file system: links, "..", letter case where the file system ignores it all lead
// to the file's one identity.
class DiskSameFileTest final : public SameFileTest {
public:
  // On Windows the paths are converted from `cp` to the system's wide form; on POSIX the
  // bytes are the file name as they are.
  explicit DiskSameFileTest(const CodePage& cp) : cp_(cp) {}
  std::optional<FileIdentity> IdentityOf(std::string_view path) const override;
  bool IsSymbolicLink(std::string_view path) const override;

private:
  const CodePage& cp_;
};

}  // namespace morvex

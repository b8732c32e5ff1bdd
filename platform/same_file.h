#pragma once

#include <string_view>

#include "platform/codepage.h"

namespace morvex {

// Whether two paths, bytes in a code page, name one and the same file. Pure code takes
// this as a parameter so that it never reaches the disk itself.
class SameFileTest {
public:
  virtual ~SameFileTest() = default;
  virtual bool Same(std::string_view a, std::string_view b) const = 0;
};

// Asks the file system: two paths name the same file when both exist and lead to one
// file (same device and inode on POSIX, same volume and file index on Windows), however
// they are spelled: links, "..", letter case where the file system ignores it. A path
// that does not exist names no file, so it is never the same as another.
class DiskSameFileTest final : public SameFileTest {
public:
  // On Windows the paths are converted from `cp` to the system's wide form; on POSIX the
  // bytes are the file name as they are.
  explicit DiskSameFileTest(const CodePage& cp) : cp_(cp) {}
  bool Same(std::string_view a, std::string_view b) const override;

private:
  const CodePage& cp_;
};

}  // namespace morvex

#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace morvex {

// A file that records output as it arrives. It is always made new: an existing file, or a
// link put where it is to go, is never written through. Once a write fails (a full disk,
// say) the file takes nothing more, and nothing is thrown: a log must never stop the work
// it records.
class LogFile {
public:
  // Creates `path`, readable and writable by the user alone on POSIX; null when something
  // has that name already or it cannot be made.
  static std::unique_ptr<LogFile> CreateNew(const std::filesystem::path& path);

  virtual ~LogFile() = default;
  // Appends the bytes; false once a write has failed.
  virtual bool Append(std::string_view bytes) = 0;
};

}  // namespace morvex

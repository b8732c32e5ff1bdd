#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/codepage.h"

namespace morvex {

// Reads an INI file the way the Windows profile-string interface does: section and key
// names match without regard to case, the first matching section and key win, a value
// enclosed in a matching pair of quotes loses them, and a value holds at most
// kMaxProfileValueLength UTF-16 code units. Text out is Unicode (UTF-8).
class ProfileReader {
public:
  static constexpr std::size_t kMaxProfileValueLength = 2047;

  // `bytes` are the file's content: UTF-16 or UTF-8 when it starts with a byte-order mark,
  // else text in `cp`.
  static ProfileReader FromBytes(std::string_view bytes, const CodePage& cp);
  // A file that is missing, unreadable, not a regular file (a folder, a named pipe, a
  // device: never waited for) or larger than 64 MiB reads as empty.
  static ProfileReader FromFile(const std::filesystem::path& path, const CodePage& cp);

  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const;

  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    // Key folded to lower case -> index in `entries` of the first entry with that key.
    std::unordered_map<std::string, std::size_t> first_entry;
  };

private:
  std::vector<Section> sections_;
  // Section name folded to lower case -> index in `sections_` of its first section.
  std::unordered_map<std::string, std::size_t> first_section_;
};

// The integer conversion of COUNT values: optional leading blanks, optional sign, then
// decimal digits or hexadecimal digits after "$" or "0x" (either case). Anything else,
// including a value outside the signed 32-bit range, gives 0.
std::int32_t ParseProfileInteger(std::string_view text);

}  // namespace morvex

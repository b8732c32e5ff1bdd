#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/codepage.h"
#include "text/text_encoding.h"

namespace morvex {

// A stored value that should be an integer and is not. The message is the user's text:
// "'<value>' は整数ではありません".
class IntegerConversionError : public std::runtime_error {
public:
  explicit IntegerConversionError(const std::string& value);
};

// The user's settings file, held in memory: read once, written back whole on Flush.
//
// Sections and keys keep the order of the file; names match without regard to case; a key
// found twice stays twice, and its last occurrence is the one read and replaced. Comments
// (";" lines) are dropped. A key path is "Section\Key" (split at the last backslash) or a
// bare key in the default section. Text on this side is Unicode (UTF-8); the file is in the
// code page, or in UTF-8 or UTF-16 when it began with their byte-order mark, which is kept.
class IniFileStorage {
public:
  // An empty store without a file: reads give defaults, Flush does nothing.
  explicit IniFileStorage(const CodePage& cp);

  // Reads `path` if it exists; a file without write permission (the read-only attribute on
  // Windows) makes the store read-only for its whole life. A file that exists but cannot be
  // read, or is no regular file (a folder, a pipe, a device), or is far larger than any
  // settings file, leaves the store empty and read-only, so that it is not replaced by an
  // empty copy. Temporary files that an earlier, interrupted Flush left beside it are
  // removed first.
  void Load(const std::filesystem::path& path);
  // The same from bytes, for a store that is not backed by a file.
  void Parse(std::string_view bytes);
  // The whole content in the file's encoding, CR LF line ends, an empty line after each
  // section.
  std::string Serialize() const;

  // Writes the content to the file unless read-only or without a file: the folder is made
  // if missing and the file replaced as a whole (through a symbolic link, which stays a
  // link). Failures are silent.
  void Flush();

  bool ReadOnly() const { return read_only_; }
  void SetDefaultSection(std::string section) { default_section_ = std::move(section); }
  const std::string& DefaultSection() const { return default_section_; }

  // A key path without a backslash, or with one only in front, names a key of the default
  // section.
  bool HasKey(std::string_view keyPath) const;
  std::string ReadString(std::string_view keyPath, std::string_view fallback) const;
  // An empty value reads as 0; anything but a decimal integer with an optional sign ("+" or
  // "-") that fits in 32 bits throws IntegerConversionError: no blanks, no hexadecimal.
  std::int32_t ReadInteger(std::string_view keyPath, std::int32_t fallback) const;
  // "TRUE", "YES", "Y" and "FALSE", "NO", "N" in any case; otherwise the value is read as an
  // integer, non-zero being true.
  bool ReadBoolean(std::string_view keyPath, bool fallback) const;

  // Ignored while read-only.
  void WriteString(std::string_view keyPath, std::string_view value);
  void WriteInteger(std::string_view keyPath, std::int32_t value);
  void WriteBoolean(std::string_view keyPath, bool value);

private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    // Keys are only ever appended or replaced, and few are looked up, so a scan is enough.
    std::vector<Entry> entries;
  };

  // Section and key of a key path.
  std::pair<std::string_view, std::string_view> SplitKeyPath(std::string_view keyPath) const;
  const Entry* Find(std::string_view keyPath) const;
  std::optional<std::string_view> Value(std::string_view keyPath) const;
  const Section* FindSection(std::string_view name) const;
  // The section of that name, appended at the end when there is none yet.
  Section& SectionNamed(std::string_view name);
  void Clear();

  const CodePage& cp_;
  std::filesystem::path path_;
  bool read_only_ = false;
  TextEncoding encoding_ = TextEncoding::CodePage;
  std::string default_section_;
  std::vector<Section> sections_;
  // Section name with ASCII letters folded to lower case -> its index in `sections_`, so
  // that a file of many sections loads in linear time.
  std::unordered_map<std::string, std::size_t> section_index_;
};

}  // namespace morvex

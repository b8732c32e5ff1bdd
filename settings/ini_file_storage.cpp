#include "settings/ini_file_storage.h"

#include <optional>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "text/ascii_case.h"
#include "text/ini_lines.h"
#include "text/int32_parse.h"
#include "text/text_encoding.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A settings file holds a few kilobytes; one beyond this is not read, and so not replaced.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// ---- Lines and names ------------------------------------------------------------------

// Blanks are the space and the control characters, as the file's editors trim them; only a
// line that ends with "]" is a header; ";" starts a comment; quotes are part of a value.
constexpr IniSyntax kSettingsSyntax{IniSyntax::Blanks::SpaceAndControls,
                                    IniSyntax::Header::WholeLine, true, false};

// Section and key names match without regard to ASCII letter case.
bool SameName(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}

// The last entry of the key: the one that is read and the one that a write replaces.
template <typename SectionType>
auto FindLastEntry(SectionType& section, std::string_view key) -> decltype(&section.entries[0]) {
  for (auto it = section.entries.rbegin(); it != section.entries.rend(); ++it) {
    if (SameName(it->key, key)) return &*it;
  }
  return nullptr;
}

std::int32_t ConvertInteger(const std::string& value) {
  if (value.empty()) return 0;
  // An optional sign and decimal digits, within 32 bits.
  if (const auto number = ParseInt32(value)) return *number;
  throw IntegerConversionError(value);
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> words) {
  for (const std::string_view word : words) {
    if (SameName(value, word)) return true;
  }
  return false;
}

}  // namespace

IntegerConversionError::IntegerConversionError(const std::string& value)
    : std::runtime_error("'" + value + "' は整数ではありません") {}

IniFileStorage::IniFileStorage(const CodePage& cp) : cp_(cp) {}

void IniFileStorage::Load(const fs::path& path) {
  path_ = path;
  read_only_ = false;
  encoding_ = TextEncoding::CodePage;
  Clear();

  // Debris of an earlier run's flush that never finished; a write in progress in another
  // running copy of the program holds its file and is left alone.
  if (!path.empty()) RemoveStaleTemporariesFor(path);
  const RegularFile file = ReadRegularFile(path, kMaxFileBytes);
  if (file.status == RegularFileStatus::Missing) return;
  // What could not be read is not replaced by an empty copy on the next flush.
  if (file.status != RegularFileStatus::Read) {
    read_only_ = true;
    return;
  }
  Parse(file.bytes);
  // On Windows a file with the read-only attribute reports no write permission at all, so
  // this one test serves both systems, and holds for root as well.
  constexpr auto kWriteBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  read_only_ = (file.permissions & kWriteBits) == fs::perms::none;
}

void IniFileStorage::Parse(std::string_view bytes) {
  Clear();
  DecodedText decoded = DecodeText(bytes, cp_);
  encoding_ = decoded.encoding;
  const std::string text = std::move(decoded.utf8);

  Section* current = nullptr;
  for (const IniLine& line : TokenizeIni(text, kSettingsSyntax)) {
    if (line.kind == IniLine::Kind::Section) {
      // A repeated header goes on with the first section of its name.
      current = &SectionNamed(line.name);
      continue;
    }
    // Lines before the first section and lines without "=" carry nothing.
    if (line.kind != IniLine::Kind::Entry || current == nullptr) continue;
    current->entries.push_back(Entry{std::string(line.name), std::string(line.value)});
  }
}

std::string IniFileStorage::Serialize() const {
  std::string text;
  for (const Section& section : sections_) {
    text.append("[").append(section.name).append("]").append(kLineEnd);
    for (const Entry& entry : section.entries) {
      text.append(entry.key).append("=").append(entry.value).append(kLineEnd);
    }
    text.append(kLineEnd);
  }
  return EncodeText(text, encoding_, cp_);
}

void IniFileStorage::Flush() {
  if (read_only_ || path_.empty()) return;
  try {
    std::error_code error;
    if (path_.has_parent_path()) {
      fs::create_directories(path_.parent_path(), error);
      if (error) return;
    }
    WriteFileAtomically(path_, Serialize());
  } catch (...) {
    // A settings file that cannot be written costs the changes of this run, nothing more.
  }
}

std::pair<std::string_view, std::string_view> IniFileStorage::SplitKeyPath(
    std::string_view keyPath) const {
  const std::size_t slash = keyPath.rfind('\\');
  if (slash == std::string_view::npos || slash == 0) {
    return {default_section_, slash == 0 ? keyPath.substr(1) : keyPath};
  }
  return {keyPath.substr(0, slash), keyPath.substr(slash + 1)};
}

const IniFileStorage::Entry* IniFileStorage::Find(std::string_view keyPath) const {
  const auto [section_name, key] = SplitKeyPath(keyPath);
  const Section* section = FindSection(section_name);
  return section == nullptr ? nullptr : FindLastEntry(*section, key);
}

const IniFileStorage::Section* IniFileStorage::FindSection(std::string_view name) const {
  const auto found = section_index_.find(AsciiLowerCase(name));
  return found == section_index_.end() ? nullptr : &sections_[found->second];
}

IniFileStorage::Section& IniFileStorage::SectionNamed(std::string_view name) {
  const auto [found, added] = section_index_.try_emplace(AsciiLowerCase(name), sections_.size());
  if (added) sections_.push_back(Section{std::string(name), {}});
  return sections_[found->second];
}

void IniFileStorage::Clear() {
  sections_.clear();
  section_index_.clear();
}

bool IniFileStorage::HasKey(std::string_view keyPath) const {
  return Find(keyPath) != nullptr;
}

std::optional<std::string_view> IniFileStorage::Value(std::string_view keyPath) const {
  const Entry* entry = Find(keyPath);
  if (entry == nullptr) return std::nullopt;
  // A NUL ends a value, as it does for every program that writes these files.
  const std::string_view value = entry->value;
  return value.substr(0, value.find('\0'));
}

std::string IniFileStorage::ReadString(std::string_view keyPath, std::string_view fallback) const {
  return std::string(Value(keyPath).value_or(fallback));
}

std::int32_t IniFileStorage::ReadInteger(std::string_view keyPath, std::int32_t fallback) const {
  const std::optional<std::string_view> value = Value(keyPath);
  return value ? ConvertInteger(std::string(*value)) : fallback;
}

bool IniFileStorage::ReadBoolean(std::string_view keyPath, bool fallback) const {
  const std::optional<std::string_view> value = Value(keyPath);
  if (!value) return fallback;
  if (IsOneOf(*value, {"TRUE", "YES", "Y"})) return true;
  if (IsOneOf(*value, {"FALSE", "NO", "N"})) return false;
  return ConvertInteger(std::string(*value)) != 0;
}

void IniFileStorage::WriteString(std::string_view keyPath, std::string_view value) {
  if (read_only_) return;
  const auto [section_name, key] = SplitKeyPath(keyPath);
  Section& section = SectionNamed(section_name);
  if (Entry* entry = FindLastEntry(section, key)) {
    entry->value = value;
  } else {
    section.entries.push_back(Entry{std::string(key), std::string(value)});
  }
}

void IniFileStorage::WriteInteger(std::string_view keyPath, std::int32_t value) {
  WriteString(keyPath, std::to_string(value));
}

void IniFileStorage::WriteBoolean(std::string_view keyPath, bool value) {
  WriteString(keyPath, value ? "TRUE" : "FALSE");
}

}  // namespace morvex

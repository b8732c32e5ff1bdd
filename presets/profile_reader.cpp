#include "presets/profile_reader.h"

#include "text/ascii_case.h"
#include "text/int32_parse.h"
#include "platform/regular_file.h"
#include "text/text_encoding.h"
#include "text/unit_cut.h"

namespace morvex {

namespace {

// Far beyond any list of presets; a larger file reads as empty instead of filling memory.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

std::string DecodeFile(std::string_view bytes, const CodePage& cp) {
  return DecodeText(bytes, cp).utf8;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

ProfileReader ProfileReader::FromBytes(std::string_view bytes, const CodePage& cp) {
  ProfileReader reader;
  const std::string text = DecodeFile(bytes, cp);
  // Entries of a repeated section are never looked at: the first section of a name wins.
  Section ignored;
  Section* current = nullptr;

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;

    if (line.starts_with('[')) {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        const std::string_view name = Trim(line.substr(1, close - 1));
        const auto [it, inserted] =
            reader.first_section_.emplace(AsciiLowerCase(name), reader.sections_.size());
        if (inserted) {
          reader.sections_.push_back(Section{std::string(name), {}, {}});
          current = &reader.sections_.back();
        } else {
          ignored = Section{};
          current = &ignored;
        }
        continue;
      }
    }
    if (current == nullptr) continue;  // nothing belongs to no section
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = StripQuotes(Trim(line.substr(equals + 1)));
    current->first_entry.emplace(AsciiLowerCase(key), current->entries.size());
    current->entries.push_back(Entry{std::string(key), std::string(value)});
  }
  return reader;
}

ProfileReader ProfileReader::FromFile(const std::filesystem::path& path, const CodePage& cp) {
  const RegularFile file = ReadRegularFile(path, kMaxFileBytes);
  return FromBytes(file.status == RegularFileStatus::Read ? file.bytes : std::string(), cp);
}

std::string ProfileReader::GetString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
  std::string_view result = fallback;
  if (const auto s = first_section_.find(AsciiLowerCase(section)); s != first_section_.end()) {
    const Section& found = sections_[s->second];
    if (const auto e = found.first_entry.find(AsciiLowerCase(key)); e != found.first_entry.end()) {
      result = found.entries[e->second].value;
    }
  }
  // Values are strings of the C kind to whoever wrote them: a NUL ends one, and what
  // follows it must never reach a command line.
  result = result.substr(0, result.find('\0'));
  return std::string(CutToUtf16Units(result, kMaxProfileValueLength));
}

std::int32_t ParseProfileInteger(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  const bool negative = TakeSign(text);
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  return Int32FromDigits(text, negative, base).value_or(0);
}

}  // namespace morvex

#include "presets/profile_reader.h"

#include "platform/regular_file.h"
#include "text/ascii_case.h"
#include "text/ini_lines.h"
#include "text/int32_parse.h"
#include "text/text_encoding.h"
#include "text/unit_cut.h"

namespace morvex {

namespace {

// Far beyond any list of presets; a larger file reads as empty instead of filling memory.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

std::string DecodeFile(std::string_view bytes, const CodePage& cp) {
  return DecodeText(bytes, cp).utf8;
}

// The profile-string interface: blanks are spaces and tabs, a header's name ends at its
// last "]", ";" starts no comment, and a value loses a matching pair of quotes.
constexpr IniSyntax kProfileSyntax{IniSyntax::Blanks::SpaceAndTab,
                                   IniSyntax::Header::UpToLastBracket, false, true};

}  // namespace

ProfileReader ProfileReader::FromBytes(std::string_view bytes, const CodePage& cp) {
  ProfileReader reader;
  const std::string text = DecodeFile(bytes, cp);
  // Entries of a repeated section are never looked at: the first section of a name wins.
  Section ignored;
  Section* current = nullptr;

  for (const IniLine& line : TokenizeIni(text, kProfileSyntax)) {
    if (line.kind == IniLine::Kind::Section) {
      const auto [it, inserted] =
          reader.first_section_.emplace(AsciiLowerCase(line.name), reader.sections_.size());
      if (inserted) {
        reader.sections_.push_back(Section{std::string(line.name), {}, {}});
        current = &reader.sections_.back();
      } else {
        ignored = Section{};
        current = &ignored;
      }
      continue;
    }
    // Nothing belongs to no section.
    if (line.kind != IniLine::Kind::Entry || current == nullptr) continue;
    current->first_entry.emplace(AsciiLowerCase(line.name), current->entries.size());
    current->entries.push_back(Entry{std::string(line.name), std::string(line.value)});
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

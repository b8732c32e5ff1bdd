#pragma once

#include <string_view>
#include <vector>

namespace morvex {

// The lines of an INI file taken apart, for both readers of the program: setting.ini as
// the profile-string interface reads it, and morvex.ini as its own settings store does.
// Both find sections, keys and values the same way; where they differ, the difference is
// a field of IniSyntax.
struct IniSyntax {
  // The bytes trimmed from both ends of a line, a name and a value.
  enum class Blanks {
    SpaceAndTab,
    SpaceAndControls,  // every byte up to and including the space
  };
  // Which line is a section header.
  enum class Header {
    // A line that starts with "[" and holds a "]": the name ends at the last "]", and
    // whatever follows it is ignored.
    UpToLastBracket,
    // Only a line that starts with "[" and ends with "]".
    WholeLine,
  };

  Blanks blanks = Blanks::SpaceAndTab;
  Header header = Header::UpToLastBracket;
  // Whether a line that starts with ";" is a comment rather than a possible entry.
  bool semicolon_comments = false;
  // Whether a value enclosed in a matching pair of quotes (single or double, two or more
  // characters in all) loses them.
  bool strip_value_quotes = false;
};

struct IniLine {
  enum class Kind {
    Nothing,  // an empty line, a comment, or a line without "=" that is no header
    Section,
    Entry,
  };
  Kind kind = Kind::Nothing;
  std::string_view name;   // the section's name or the entry's key, trimmed
  std::string_view value;  // the entry's value, trimmed: everything after the first "="
};

// One line, without its line end.
IniLine TokenizeIniLine(std::string_view line, const IniSyntax& syntax);

// Every line of `text`: CR, LF and CR LF each end one. The views point into `text`.
std::vector<IniLine> TokenizeIni(std::string_view text, const IniSyntax& syntax);

}  // namespace morvex

/*
 * TokenizeIniLine reads one line as a section header, a key=value entry or nothing, under an
 * IniSyntax. The syntax chooses the blanks to trim, how a header may end, whether ';' starts a
 * comment and whether a quoted value loses its quotes. TokenizeIni first splits a whole text into
 * lines. Each line is run through two syntaxes, first for what they share and then for each case
 * where a single field makes them differ.
 */
#include "text/ini_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

using Kind = IniLine::Kind;

// The two readers' syntaxes: setting.ini's profile strings and morvex.ini's settings.
constexpr IniSyntax kProfile{IniSyntax::Blanks::SpaceAndTab, IniSyntax::Header::UpToLastBracket,
                             false, true};
// As the cases show, the two bools are whether ';' starts a comment and whether a matching pair of
// quotes is stripped from a value. The profile syntax strips quotes but has no comments, and the
// settings syntax is the other way round.
constexpr IniSyntax kSettings{IniSyntax::Blanks::SpaceAndControls, IniSyntax::Header::WholeLine,
                              true, false};

// name and value stay empty for Nothing, and value stays empty for a Section.
struct Expected {
  Kind kind;
  std::string name;
  std::string value;
};

// Kind, name and value are checked apart, and each failure names the reader and the line.
void ExpectLine(const std::string& line, const IniSyntax& syntax, const Expected& expected,
                const char* reader) {
  const IniLine token = TokenizeIniLine(line, syntax);
  EXPECT_EQ(token.kind, expected.kind) << reader << ": '" << line << "'";
  EXPECT_EQ(token.name, expected.name) << reader << ": '" << line << "'";
  EXPECT_EQ(token.value, expected.value) << reader << ": '" << line << "'";
}

// What both readers take alike.
TEST(TokenizeIniLine, FindsSectionsKeysAndValuesAlike) {
  const struct {
    std::string line;
    Expected expected;
  } cases[] = {
      {"", {Kind::Nothing, "", ""}},
      {" \t ", {Kind::Nothing, "", ""}},
      {"[Video]", {Kind::Section, "Video", ""}},
      {" [ Video ] ", {Kind::Section, "Video", ""}},
      {"[]", {Kind::Section, "", ""}},
      {"[a=b]", {Kind::Section, "a=b", ""}},
      {"COUNT=3", {Kind::Entry, "COUNT", "3"}},
      {" Key \t= \tvalue with = inside\t ", {Kind::Entry, "Key", "value with = inside"}},
      {"=", {Kind::Entry, "", ""}},
      {"Key=", {Kind::Entry, "Key", ""}},
      {"no equals sign", {Kind::Nothing, "", ""}},
      {"[open", {Kind::Nothing, "", ""}},
      {"[open=1", {Kind::Entry, "[open", "1"}},
  };
  // Under both syntaxes a header is trimmed inside and out and may be empty or hold '='. An
  // unclosed '[' is nothing unless an '=' makes it an entry whose name keeps the bracket. An entry
  // splits at the first '=' and trims both sides.
  for (const auto& c : cases) {
    ExpectLine(c.line, kProfile, c.expected, "profile");
    ExpectLine(c.line, kSettings, c.expected, "settings");
  }
}

// Where the readers differ, each field of the syntax decides one case.
TEST(TokenizeIniLine, EachDifferenceIsAFieldOfTheSyntax) {
  // UpToLastBracket ends a header at the last ']' and drops what follows, while WholeLine needs
  // the ']' to end the trimmed line, so "[a]b=c" becomes an entry. Settings blanks include control
  // bytes but not 7F. Quotes go only when the same mark opens and closes the value, and one mark
  // alone is not a pair.
  const struct {
    const char* why;
    std::string line;
    Expected profile;
    Expected settings;
  } cases[] = {
      {"blanks: a control character is trimmed only as a settings blank",
       "\x0c[Video]\x01",
       {Kind::Nothing, "", ""},
       {Kind::Section, "Video", ""}},
      {"blanks: around a value",
       "Key=\x01v\x7f\x01",
       {Kind::Entry, "Key", "\x01v\x7f\x01"},
       {Kind::Entry, "Key", "v\x7f"}},
      {"header: text after the last bracket",
       "[Video] old",
       {Kind::Section, "Video", ""},
       {Kind::Nothing, "", ""}},
      {"header: a key after the bracket",
       "[a]b=c",
       {Kind::Section, "a", ""},
       {Kind::Entry, "[a]b", "c"}},
      {"header: two brackets", "[a]]x]", {Kind::Section, "a]]x", ""}, {Kind::Section, "a]]x", ""}},
      {"comments", "; Key=value", {Kind::Entry, "; Key", "value"}, {Kind::Nothing, "", ""}},
      {"comments: a commented header",
       ";[Video]",
       {Kind::Nothing, "", ""},
       {Kind::Nothing, "", ""}},
      {"quotes: a matching pair",
       "Key=\"-c:v libx264\"",
       {Kind::Entry, "Key", "-c:v libx264"},
       {Kind::Entry, "Key", "\"-c:v libx264\""}},
      {"quotes: single ones", "Key='a'", {Kind::Entry, "Key", "a"}, {Kind::Entry, "Key", "'a'"}},
      {"quotes: not a pair",
       "Key=\"a'",
       {Kind::Entry, "Key", "\"a'"},
       {Kind::Entry, "Key", "\"a'"}},
      {"quotes: one alone", "Key=\"", {Kind::Entry, "Key", "\""}, {Kind::Entry, "Key", "\""}},
  };
  for (const auto& c : cases) {
    // Adds the case's why to every failure in the two checks below.
    SCOPED_TRACE(c.why);
    ExpectLine(c.line, kProfile, c.profile, "profile");
    ExpectLine(c.line, kSettings, c.settings, "settings");
  }
}

TEST(TokenizeIni, EndsALineAtCrLfOrCrOrLf) {
  // CR LF, a lone CR, LF, an empty line and a last line with no ending give five lines, the empty
  // one as Nothing. An empty text gives no lines at all.
  const std::vector<IniLine> lines = TokenizeIni("[s]\r\na=1\rb=2\n\nc=3", kSettings);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].kind, Kind::Section);
  EXPECT_EQ(lines[1].name, "a");
  EXPECT_EQ(lines[2].name, "b");
  EXPECT_EQ(lines[3].kind, Kind::Nothing);
  EXPECT_EQ(lines[4].value, "3");
  EXPECT_TRUE(TokenizeIni("", kProfile).empty());
}

}  // namespace
}  // namespace morvex

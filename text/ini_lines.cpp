/*
 * Tokenizes INI text line by line under an IniSyntax, which sets what counts as blank, whether ';'
 * starts a comment, how a header closes, and whether matching quotes around a value are stripped.
 * TokenizeIni cuts the text at line endings and gives one IniLine for every line. A line is a
 * Section, an Entry, or else a default-constructed IniLine; the last covers blank lines, comments
 * and text with no '='.
 */
#include "text/ini_lines.h"

#include <algorithm>

namespace morvex {

namespace {

bool IsBlank(char c, IniSyntax::Blanks blanks) {
  // Every byte up to 0x20 counts as blank here, CR and NUL included; the cast keeps bytes of 0x80
  // and above from being taken as blanks. The other mode takes only space and tab.
  if (blanks == IniSyntax::Blanks::SpaceAndControls) return static_cast<unsigned char>(c) <= ' ';
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text, IniSyntax::Blanks blanks) {
  while (!text.empty() && IsBlank(text.front(), blanks)) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back(), blanks)) text.remove_suffix(1);
  return text;
}

std::string_view StripQuotes(std::string_view value) {
  // Only a matching pair is stripped: 'x' gives x, but "x' stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Where the header's name ends, or npos when `line` is no header.
std::size_t HeaderClose(std::string_view line, IniSyntax::Header header) {
  if (!line.starts_with('[')) return std::string_view::npos;
  // Here "[a]b]" names a]b and "[a] x" names a. The other mode needs the line to end with ']'.
  if (header == IniSyntax::Header::UpToLastBracket) return line.rfind(']');
  return line.size() >= 2 && line.ends_with(']') ? line.size() - 1 : std::string_view::npos;
}

}  // namespace

IniLine TokenizeIniLine(std::string_view line, const IniSyntax& syntax) {
  line = Trim(line, syntax.blanks);
  IniLine token;
  if (line.empty() || (syntax.semicolon_comments && line.starts_with(';'))) return token;
  if (const std::size_t close = HeaderClose(line, syntax.header); close != std::string_view::npos) {
    token.kind = IniLine::Kind::Section;
    // Here close - 1 is the name's length: for "[main]", close is 5 and the name is the four bytes
    // from position 1.
    token.name = Trim(line.substr(1, close - 1), syntax.blanks);
    return token;
  }
  // The first '=' divides the line, so a value may hold '=': "a=b=c" gives name a and value b=c.
  const std::size_t equals = line.find('=');
  // A line with no header and no '=' yields an empty token.
  if (equals == std::string_view::npos) return token;
  token.kind = IniLine::Kind::Entry;
  token.name = Trim(line.substr(0, equals), syntax.blanks);
  token.value = Trim(line.substr(equals + 1), syntax.blanks);
  if (syntax.strip_value_quotes) token.value = StripQuotes(token.value);
  return token;
}

std::vector<IniLine> TokenizeIni(std::string_view text, const IniSyntax& syntax) {
  std::vector<IniLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // CR or LF ends a line, and a CRLF pair counts as one ending. "a\r\rb" gives three lines, the
    // middle one empty. A final line ending adds no empty line, because the loop stops at the end
    // of the text.
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.push_back(TokenizeIniLine(text.substr(start, end - start), syntax));
    const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  return lines;
}

}  // namespace morvex

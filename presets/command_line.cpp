#include "presets/command_line.h"

#include <initializer_list>
#include <utility>

namespace morvex {

namespace {

constexpr std::string_view kWindowsNameDelimiters = "\\:";
constexpr std::string_view kPosixNameDelimiters = "/";
constexpr std::string_view kWindowsExtensionDelimiters = ".\\:";
constexpr std::string_view kPosixExtensionDelimiters = "./";
constexpr char kExtensionDot = '.';

// A drive root such as "D:\" is this many characters long.
constexpr std::size_t kDriveRootLength = 3;
constexpr std::string_view kPosixRoot = "/";

constexpr std::string_view kPlainSeparator = " ";
// Blank, continuation mark, line feed, then the indent of the continued line.
constexpr std::string_view kWindowsLineBreak = " ^\n    ";
constexpr std::string_view kPosixLineBreak = " \\\n    ";

std::string_view NameDelimiters(PathStyle style) {
  return style == PathStyle::Windows ? kWindowsNameDelimiters : kPosixNameDelimiters;
}

std::string_view ExtensionDelimiters(PathStyle style) {
  return style == PathStyle::Windows ? kWindowsExtensionDelimiters : kPosixExtensionDelimiters;
}

std::string_view LineBreak(PathStyle style) {
  return style == PathStyle::Windows ? kWindowsLineBreak : kPosixLineBreak;
}

// Scanning backwards, the only clue is the run of lead bytes right before `pos`: an odd
// run pairs its last lead byte with the byte at `pos`.
bool IsSecondByte(std::string_view text, std::size_t pos, const CodePage& cp) {
  std::size_t leads = 0;
  while (leads < pos && cp.IsLeadByte(static_cast<unsigned char>(text[pos - 1 - leads]))) ++leads;
  return leads % 2 == 1;
}

std::size_t CharacterCount(std::string_view text, const CodePage& cp) {
  std::size_t count = 0;
  if (cp.IsUtf8()) {
    for (const char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
  }
  for (std::size_t pos = 0; pos < text.size(); pos += CharLengthAt(cp, text, pos)) ++count;
  return count;
}

bool IsRootFolder(std::string_view folder, PathStyle style, const CodePage& cp) {
  if (style == PathStyle::Windows) return CharacterCount(folder, cp) == kDriveRootLength;
  return folder == kPosixRoot;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only single-byte characters are folded: in CP932 the second byte of ア is 'A' and that
// of ヂ is 'a', and they are different names.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, const CodePage& cp) {
  if (a.size() != b.size()) return false;
  for (std::size_t pos = 0; pos < a.size();) {
    const std::size_t length = CharLengthAt(cp, a, pos);
    if (length == 2) {
      if (a.substr(pos, 2) != b.substr(pos, 2)) return false;
    } else if (AsciiLower(a[pos]) != AsciiLower(b[pos])) {
      return false;
    }
    pos += length;
  }
  return true;
}

bool NamesSameFile(std::string_view output, std::string_view input, PathStyle style,
                   const CodePage& cp, const SameFileTest& same_file) {
  if (output == input) return true;
  if (style == PathStyle::Windows && EqualIgnoringAsciiCase(output, input, cp)) return true;
  return same_file.Same(input, output);
}

}  // namespace

std::optional<std::size_t> FindLastDelimiter(std::string_view text, std::string_view delimiters,
                                             const CodePage& cp) {
  std::size_t pos = text.size();
  while (pos > 0) {
    --pos;
    const char byte = text[pos];
    if (byte == '\0' || delimiters.find(byte) == std::string_view::npos) continue;
    if (!IsSecondByte(text, pos, cp)) return pos;
    --pos;  // the lead byte of that character goes with it
  }
  return std::nullopt;
}

std::string FileNameOf(std::string_view path, PathStyle style, const CodePage& cp) {
  const auto delimiter = FindLastDelimiter(path, NameDelimiters(style), cp);
  if (!delimiter) return std::string(path);
  return std::string(path.substr(*delimiter + 1));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension, PathStyle style,
                             const CodePage& cp) {
  const auto delimiter = FindLastDelimiter(path, ExtensionDelimiters(style), cp);
  std::string result(path);
  if (delimiter && path[*delimiter] == kExtensionDot) result.resize(*delimiter);
  result += extension;
  return result;
}

std::string MakeOutputPath(std::string_view input_path, std::string_view folder_text,
                           std::string_view extension, PathStyle style, const CodePage& cp,
                           const SameFileTest& same_file) {
  std::string joined(folder_text);
  if (!IsRootFolder(folder_text, style, cp)) joined += FolderSeparator(style);
  joined += FileNameOf(input_path, style, cp);
  std::string output = ReplaceExtension(joined, extension, style, cp);
  if (NamesSameFile(output, input_path, style, cp, same_file)) {
    output.assign(input_path);
    output += extension;
  }
  return output;
}

std::string QuotePath(std::string_view path, PathStyle style) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (style == PathStyle::Posix && (c == '\\' || c == '"' || c == '$' || c == '`'))
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

BuiltCommandLine BuildCommandLine(const CommandLineInputs& inputs) {
  const PathStyle style = inputs.style;
  const std::string_view separator =
      inputs.batch && inputs.NewLine ? LineBreak(style) : kPlainSeparator;
  const std::string output = MakeOutputPath(inputs.input_path, inputs.folder_text, inputs.extension,
                                            style, inputs.cp, inputs.same_file);

  // "-y" has a blank of its own before the separator, so a single-line command has two
  // blanks there.
  std::string line = QuotePath(inputs.converter_path, style);
  line += " -i ";
  line += QuotePath(inputs.input_path, style);
  line += " -y ";
  for (const std::string* fragment : {&inputs.video, &inputs.audio, &inputs.size}) {
    line += separator;
    line += *fragment;
  }
  line += separator;
  line += QuotePath(output, style);
  return {std::move(line), inputs.input_path};
}

}  // namespace morvex

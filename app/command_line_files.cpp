#include "app/command_line_files.h"

namespace morvex {

namespace {

bool IsDelimiter(PathStyle style, char byte) {
  // The colon also ends a folder part on Windows, but it never starts or joins one.
  return byte == FolderSeparator(style) || (style == PathStyle::Windows && byte == '/');
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// Whether the folder text ends with a delimiter of its own, a trail byte of a double-byte
// character never counting as one.
bool EndsWithDelimiter(std::string_view folder, PathStyle style, const CodePage& cp) {
  bool ends = false;
  for (std::size_t pos = 0; pos < folder.size();) {
    const std::size_t len = CharLengthAt(cp, folder, pos);
    ends = len == 1 && IsDelimiter(style, folder[pos]);
    pos += len;
  }
  return ends;
}

}  // namespace

std::string AbsoluteArgument(std::string_view argument, std::string_view currentFolder,
                             PathStyle style, const CodePage& cp) {
  const bool leadingDelimiter = !argument.empty() && IsDelimiter(style, argument[0]);
  if (style == PathStyle::Posix) {
    if (leadingDelimiter) return std::string(argument);
  } else {
    if (leadingDelimiter && argument.size() >= 2 && IsDelimiter(style, argument[1]))
      return std::string(argument);
    if (HasDrive(argument)) return std::string(argument);
    if (leadingDelimiter) {
      std::string onDrive(HasDrive(currentFolder) ? currentFolder.substr(0, 2) : "");
      onDrive += argument;
      return onDrive;
    }
  }
  // Without a folder to take it in, the name still starts as a path, never as an option
  // or a protocol.
  std::string path(currentFolder.empty() ? std::string_view(".") : currentFolder);
  if (!EndsWithDelimiter(path, style, cp)) path += FolderSeparator(style);
  path += argument;
  return path;
}

}  // namespace morvex

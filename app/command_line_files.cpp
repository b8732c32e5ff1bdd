#include "app/command_line_files.h"

#include <algorithm>

#include "text/paths.h"

namespace morvex {

std::string AbsoluteArgument(std::string_view given, std::string_view currentFolder,
                             PathStyle style, const CodePage& cp) {
  // Windows takes '/' for a backslash too, but the file's own name is found after the last
  // backslash alone: "C:/v/clip.avi" would otherwise put its output into a folder "C:/v" inside the
  // output folder. No code page has '/' inside a double-byte character.
  std::string spelled(given);
  if (style == PathStyle::Windows) std::replace(spelled.begin(), spelled.end(), '/', '\\');
  const std::string_view argument = spelled;
  const auto separatorAt = [&](std::size_t pos) {
    return pos < argument.size() &&
           IsFolderSeparator(style, static_cast<unsigned char>(argument[pos]));
  };
  const bool leadingDelimiter = separatorAt(0);
  if (style == PathStyle::Posix) {
    if (leadingDelimiter) return std::string(argument);
  } else {
    if (leadingDelimiter && separatorAt(1)) return std::string(argument);
    if (HasDriveLetter(argument)) return std::string(argument);
    if (leadingDelimiter) {
      std::string onDrive(HasDriveLetter(currentFolder) ? currentFolder.substr(0, 2) : "");
      onDrive += argument;
      return onDrive;
    }
  }
  // Without a folder to take it in, the name still starts as a path, never as an option
  // or a protocol.
  return PathInFolder(currentFolder.empty() ? std::string_view(".") : currentFolder, argument,
                      style, cp);
}

}  // namespace morvex

#include "app/command_line_files.h"

#include "platform/paths.h"

namespace morvex {

std::string AbsoluteArgument(std::string_view argument, std::string_view currentFolder,
                             PathStyle style, const CodePage& cp) {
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
  std::string path(currentFolder.empty() ? std::string_view(".") : currentFolder);
  if (!EndsWithFolderSeparator(path, style, cp)) path += FolderSeparator(style);
  path += argument;
  return path;
}

}  // namespace morvex

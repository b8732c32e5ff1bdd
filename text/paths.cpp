/*
 * Splits and joins paths on code-page bytes. FindLastDelimiter only counts a delimiter byte that
 * starts a character. FileNameOf cuts at FolderPrefixLength. JoinFolderAndName serves typed
 * folders and decides by character count, while PathInFolder serves found folders and looks at the
 * last character.
 */
#include "text/paths.h"

#include <optional>

#include "text/ascii_case.h"
#include "text/double_byte_scan.h"

namespace morvex {

namespace {

constexpr char kExtensionDot = '.';
constexpr char kDriveColon = ':';

// A drive root such as "D:\" is this many characters long.
constexpr std::size_t kDriveRootLength = 3;
constexpr std::string_view kPosixRoot = "/";

bool IsRootFolder(std::string_view folder, PathStyle style, const CodePage& cp) {
  // Characters are counted rather than bytes, so a double-byte character counts as one.
  if (style == PathStyle::Windows) return CharacterCount(folder, cp) == kDriveRootLength;
  return folder == kPosixRoot;
}

}  // namespace

std::size_t FolderPrefixLength(std::string_view path, PathStyle style, const CodePage& cp) {
  const std::optional<std::size_t> delimiter = FindLastDelimiter(path, NameDelimiters(style), cp);
  // For "D:\a.mp4" the backslash is at 2 and the prefix is 3. "a.mp4" has none and gives 0.
  return delimiter ? *delimiter + 1 : 0;
}

std::string FileNameOf(std::string_view path, PathStyle style, const CodePage& cp) {
  return std::string(path.substr(FolderPrefixLength(path, style, cp)));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension, PathStyle style,
                             const CodePage& cp) {
  std::string delimiters(1, kExtensionDot);
  delimiters += NameDelimiters(style);
  // Dots and name delimiters are searched together. In "C:\v.d\clip" the last hit is the
  // backslash, so ".mp4" is appended, while "clip.avi" stops at its dot.
  const std::optional<std::size_t> delimiter = FindLastDelimiter(path, delimiters, cp);
  std::string result(path);
  // resize drops the dot along with the old extension, so `extension` has to bring its own dot.
  if (delimiter && path[*delimiter] == kExtensionDot) result.resize(*delimiter);
  result += extension;
  return result;
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == kDriveColon;
}

bool EndsWithFolderSeparator(std::string_view folder, PathStyle style, const CodePage& cp) {
  return !folder.empty() && IsFolderSeparator(style, static_cast<unsigned char>(folder.back())) &&
         StartsCharacter(folder, folder.size() - 1, cp);
}

bool IsAbsoluteFolder(std::string_view folder, PathStyle style, const CodePage& cp) {
  // The bounds test lets callers probe past the end. Below, pos only moves by whole characters.
  const auto separatorAt = [&](std::size_t pos) {
    return pos < folder.size() && IsFolderSeparator(style, static_cast<unsigned char>(folder[pos]));
  };
  if (style == PathStyle::Posix) return separatorAt(0);
  if (HasDriveLetter(folder)) return separatorAt(2);
  // Both leading bytes must be separators, so "\\" and "//" both qualify.
  if (!separatorAt(0) || !separatorAt(1)) return false;
  // The server's name runs to the next separator that starts a character: 表 (95 5C)
  // holds none.
  constexpr std::size_t kServer = 2;
  std::size_t pos = kServer;
  while (pos < folder.size() && !separatorAt(pos)) pos += CharLengthAt(cp, folder, pos);
  // Returning at kServer means an empty server ("\\\share"). Returning at the end means there is
  // no share after the server ("\\server").
  if (pos == kServer || pos == folder.size()) return false;
  // The share must be non-empty and must not start with another separator: "\\server\" and
  // "\\server\\x" fail, "\\server\share" passes.
  return pos + 1 < folder.size() && !separatorAt(pos + 1);
}

std::string JoinFolderAndName(std::string_view folder, std::string_view name, PathStyle style,
                              const CodePage& cp) {
  std::string joined(folder);
  // "D:\" gives "D:\a.mp4" and "D:\video" gives "D:\video\a.mp4". A folder typed with a trailing
  // backslash still gets another one.
  if (!IsRootFolder(folder, style, cp)) joined += FolderSeparator(style);
  joined += name;
  return joined;
}

std::string PathInFolder(std::string_view folder, std::string_view name, PathStyle style,
                         const CodePage& cp) {
  std::string joined(folder);
  // Testing empty first keeps folder.back() off an empty folder. On Windows "D:" ends in a
  // delimiter and gives "D:a.mp4".
  const bool endsFolder = folder.empty() || EndsWithFolderSeparator(folder, style, cp) ||
                          (IsNameDelimiter(style, static_cast<unsigned char>(folder.back())) &&
                           StartsCharacter(folder, folder.size() - 1, cp));
  if (!endsFolder) joined += FolderSeparator(style);
  joined += name;
  return joined;
}

}  // namespace morvex

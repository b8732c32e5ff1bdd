/*
 * Gives each PathStyle its path bytes, converter file name, default output folder and message.
 * NativePathStyle picks the style by whether _WIN32 is defined when building.
 */
#include "text/path_style.h"

namespace morvex {

PathStyle NativePathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

std::string_view NameDelimiters(PathStyle style) {
  return style == PathStyle::Windows ? "\\:" : "/";
}

bool IsNameDelimiter(PathStyle style, unsigned char byte) {
  // Every delimiter is ASCII, so only ASCII bytes can match.
  return NameDelimiters(style).find(static_cast<char>(byte)) != std::string_view::npos;
}

char FolderSeparator(PathStyle style) {
  return style == PathStyle::Windows ? '\\' : '/';
}

bool IsFolderSeparator(PathStyle style, unsigned char byte) {
  // On Windows both the backslash and the slash join a folder and a name. The colon is a name
  // delimiter, but it is not accepted here.
  return byte == FolderSeparator(style) || (style == PathStyle::Windows && byte == '/');
}

std::string_view ConverterFileName(PathStyle style) {
  return style == PathStyle::Windows ? "ffmpeg.exe" : "ffmpeg";
}

std::string DefaultOutputFolder(PathStyle style, std::string_view home) {
  // home is returned as given, so an empty home gives an empty folder.
  return style == PathStyle::Windows ? std::string("D:\\") : std::string(home);
}

std::string_view MissingConverterText(PathStyle style) {
  return style == PathStyle::Windows ? "ffmpeg.exe が morvex.exe と同じフォルダにありません。"
                                     : "ffmpeg が morvex と同じフォルダにありません。";
}

}  // namespace morvex

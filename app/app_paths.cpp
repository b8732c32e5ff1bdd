#include "app/app_paths.h"

#include <cctype>

namespace morvex {

namespace {

// Position just past the last delimiter, walking forward so that trail bytes of
// double-byte characters are never taken for delimiters.
std::size_t FolderLength(std::string_view ansi, PathStyle style, const CodePage& cp) {
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < ansi.size();) {
    const std::size_t len = CharLengthAt(cp, ansi, pos);
    if (len == 1 && IsNameDelimiter(style, static_cast<unsigned char>(ansi[pos]))) end = pos + 1;
    pos += len;
  }
  return end;
}

}  // namespace

AppPaths MakeAppPaths(std::string_view exePath, PathStyle style, const CodePage& cp) {
  const std::string ansi = cp.FromUnicode(exePath);
  AppPaths paths;
  paths.ExeFolder = ansi.substr(0, FolderLength(ansi, style, cp));
  paths.PresetFile = paths.ExeFolder + "setting.ini";
  paths.ConverterFile = paths.ExeFolder + std::string(ConverterFileName(style));
  return paths;
}

std::string ApplicationTitle(std::string_view exeFileName) {
  std::string title(exeFileName.substr(0, exeFileName.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c < 0x80) title[i] = static_cast<char>(std::tolower(c));
  }
  return title;
}

std::filesystem::path SettingsFilePath(std::string_view exePath) {
  return std::filesystem::path(std::u8string(exePath.begin(), exePath.end())).parent_path() /
         "morvex.ini";
}

}  // namespace morvex

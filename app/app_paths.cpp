/*
 * Derives the program's companion paths from the executable's path: a code-page folder with the
 * preset and converter files beside it, a full-Unicode settings path next to it, and a display
 * title taken from the executable's file name.
 */
#include "app/app_paths.h"

#include "text/ascii_case.h"
#include "text/paths.h"

namespace morvex {

AppPaths MakeAppPaths(std::string_view exePath, PathStyle style, const CodePage& cp) {
  const std::string ansi = cp.FromUnicode(exePath);
  AppPaths paths;
  paths.ExeFolder = ansi.substr(0, FolderPrefixLength(ansi, style, cp));
  paths.PresetFile = PathInFolder(paths.ExeFolder, "setting.ini", style, cp);
  paths.ConverterFile = PathInFolder(paths.ExeFolder, ConverterFileName(style), style, cp);
  return paths;
}

std::string ApplicationTitle(std::string_view exeFileName) {
  // For "morvex.exe", find('.') gives 6 and the title is "morvex". A name without a dot gets npos,
  // which keeps the whole name.
  std::string title(exeFileName.substr(0, exeFileName.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToAsciiLower(title[i]);
  return title;
}

std::filesystem::path SettingsFilePath(std::string_view exePath) {
  return std::filesystem::path(std::u8string(exePath.begin(), exePath.end())).parent_path() /
         "morvex.ini";
}

}  // namespace morvex

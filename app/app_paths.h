#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// Where the program finds its companions: everything lies beside the executable, never in
// the current directory. Code-page text, filled once while the main window is created.
struct AppPaths {
  std::string ExeFolder;  // ends with the path delimiter
  std::string PresetFile;
  std::string ConverterFile;
};

// The folder part of `exePath` (Unicode), up to and including its last delimiter, taken
// into the code page before the file names are appended.
AppPaths MakeAppPaths(std::string_view exePath, PathStyle style, const CodePage& cp);

// The user's settings file beside the executable at `exePath` (UTF-8), named in full
// Unicode whatever the code page can spell.
std::filesystem::path SettingsFilePath(std::string_view exePath);

// "morvex" for ".../morvex.exe": the file name up to its first dot, every letter after the
// first in lower case.
std::string ApplicationTitle(std::string_view exeFileName);

}  // namespace morvex

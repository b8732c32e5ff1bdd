#pragma once

#include <filesystem>

namespace morvex {

// Where converter logs are kept: $XDG_STATE_HOME/morvex/logs, with ~/.local/state when
// that is unset or not absolute, on POSIX; %LOCALAPPDATA%\morvex\logs on Windows. Empty
// when the environment names no such place.
std::filesystem::path DefaultLogFolder();

// The POSIX rule on given values; null stands for an unset variable.
std::filesystem::path LogFolderUnder(const char* xdgStateHome, const char* home);

}  // namespace morvex

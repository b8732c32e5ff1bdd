#pragma once

#include <filesystem>

namespace morvex {

// Where converter logs are kept: $XDG_STATE_HOME/morvex/logs, with ~/.local/state when
// that is unset or not absolute, on POSIX; %LOCALAPPDATA%\morvex\logs on Windows. Empty
// when the environment names no such place.
std::filesystem::path DefaultLogFolder();

// Where the journals of runs are kept: the folder "journal" beside the logs' folder. Empty
// when there is none.
std::filesystem::path DefaultJournalFolder();

// The POSIX rule on given values; null stands for an unset variable.
std::filesystem::path LogFolderUnder(const char* xdgStateHome, const char* home);

// Makes `folder` and the folders above it that are missing. On POSIX each folder made is
// the user's alone (0700), as logs of what the user converts are nobody else's business;
// folders that exist keep their mode. False when `folder` is no folder afterwards.
bool MakeLogFolder(const std::filesystem::path& folder);

}  // namespace morvex

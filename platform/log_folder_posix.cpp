#include <cstdlib>

#include "platform/log_folder.h"

namespace morvex {

std::filesystem::path LogFolderUnder(const char* xdgStateHome, const char* home) {
  // A relative value is to be ignored: it would name a different place in every folder
  // the program is started from.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
    return std::filesystem::path(xdgStateHome) / "morvex" / "logs";
  if (home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".local" / "state" / "morvex" / "logs";
  return {};
}

std::filesystem::path DefaultLogFolder() {
  return LogFolderUnder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace morvex

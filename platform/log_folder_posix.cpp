#include <sys/stat.h>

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

bool MakeLogFolder(const std::filesystem::path& folder) {
  const auto isFolder = [](const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  };
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    // A folder that is there already may refuse to be made for another reason than that.
    if (mkdir(partial.c_str(), 0700) != 0 && !isFolder(partial)) return false;
  }
  return isFolder(folder);
}

std::filesystem::path DefaultLogFolder() {
  return LogFolderUnder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace morvex

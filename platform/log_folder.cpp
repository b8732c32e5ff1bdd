/*
 * With logs in …/morvex/logs, journals go to …/morvex/journal; when there is no log folder, there
 * is no journal folder.
 */
#include "platform/log_folder.h"

namespace morvex {

std::filesystem::path DefaultJournalFolder() {
  const std::filesystem::path logs = DefaultLogFolder();
  if (logs.empty()) return {};
  return logs.parent_path() / "journal";
}

}  // namespace morvex

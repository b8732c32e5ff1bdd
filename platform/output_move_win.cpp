/*
 * Renames a file with MoveFileExW. Without the replace flag, a name that is taken becomes
 * NameTaken and any other refusal becomes Failed; MoveReplacing passes the flag, so the old file
 * is replaced.
 */
#include "platform/output_move.h"

#include <windows.h>

namespace morvex {

OutputMove MoveWithoutReplacing(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
  if (::MoveFileExW(from.c_str(), to.c_str(), 0)) return OutputMove::Moved;
  const DWORD error = ::GetLastError();
  // Either code means the name is taken.
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? OutputMove::NameTaken
                                                                     : OutputMove::Failed;
}

bool MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace morvex

#include <windows.h>

#include "platform/privilege.h"

namespace morvex {

bool EnablePrivilege(void* process, const char* privilegeName, bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(static_cast<HANDLE>(process), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                        &token)) {
    return false;
  }
  LUID id{};
  if (!LookupPrivilegeValueA(nullptr, privilegeName, &id)) {
    CloseHandle(token);
    return false;
  }
  TOKEN_PRIVILEGES wanted{};
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Luid = id;
  wanted.Privileges[0].Attributes = enable ? static_cast<DWORD>(SE_PRIVILEGE_ENABLED) : DWORD{0};
  TOKEN_PRIVILEGES previous{};
  DWORD previousSize = 0;
  const BOOL adjusted =
      AdjustTokenPrivileges(token, FALSE, &wanted, sizeof(wanted), &previous, &previousSize);
  // The call also succeeds when the token lacks the privilege, and then reports
  // ERROR_NOT_ALL_ASSIGNED through the last error.
  const bool success = adjusted != FALSE && GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return success;
}

}  // namespace morvex

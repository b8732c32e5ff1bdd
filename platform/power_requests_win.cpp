#include <windows.h>

#include <string>

#include "platform/power_requests.h"
#include "platform/privilege.h"
#include "platform/wide_text.h"

namespace morvex {

namespace {

// The system's text for the error the last failed call left behind.
std::string LastErrorText() {
  const DWORD error = GetLastError();
  wchar_t* buffer = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::string text = WideToUtf8(std::wstring_view(buffer, size));
  LocalFree(buffer);
  if (text.empty()) return "エラーコード " + std::to_string(error);
  return text;
}

// The shutdown and power-state functions of the system.
class WindowsPowerRequests : public PowerRequests {
public:
  bool EnablePrivilege() override {
    return morvex::EnablePrivilege(GetCurrentProcess(), "SeShutdownPrivilege", true);
  }

  void Request(PowerAction action, bool force, Answered answered) override {
    BOOL taken = FALSE;
    switch (action) {
      case PowerAction::PowerOff:
        taken = ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF | (force ? EWX_FORCE : 0u), 0);
        break;
      case PowerAction::Suspend:
        taken = SetSystemPowerState(TRUE, force ? TRUE : FALSE);
        break;
      case PowerAction::Hibernate:
        taken = SetSystemPowerState(FALSE, force ? TRUE : FALSE);
        break;
    }
    // The system answers at once: the caller hears it before Request returns.
    answered(taken != FALSE ? std::string() : LastErrorText());
  }
};

}  // namespace

std::unique_ptr<PowerRequests> MakeSystemPowerRequests() {
  return std::make_unique<WindowsPowerRequests>();
}

}  // namespace morvex

#include <windows.h>

#include "platform/power_requests.h"
#include "platform/privilege.h"

namespace morvex {

namespace {

// The shutdown and power-state functions of the system. Their results are not looked at.
class WindowsPowerRequests : public PowerRequests {
public:
  bool EnablePrivilege() override {
    return morvex::EnablePrivilege(GetCurrentProcess(), "SeShutdownPrivilege", true);
  }

  void Request(PowerAction action, bool force) override {
    switch (action) {
      case PowerAction::PowerOff: {
        const UINT flags = EWX_SHUTDOWN | EWX_POWEROFF | (force ? EWX_FORCE : 0u);
        static_cast<void>(ExitWindowsEx(flags, 0));
        return;
      }
      case PowerAction::Suspend:
        static_cast<void>(SetSystemPowerState(TRUE, force ? TRUE : FALSE));
        return;
      case PowerAction::Hibernate:
        static_cast<void>(SetSystemPowerState(FALSE, force ? TRUE : FALSE));
        return;
    }
  }
};

}  // namespace

std::unique_ptr<PowerRequests> MakeSystemPowerRequests() {
  return std::make_unique<WindowsPowerRequests>();
}

}  // namespace morvex

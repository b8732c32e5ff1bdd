#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// A local socket a message bus listens on.
struct BusSocket {
  std::string name;
  bool abstract = false;  // a name in the abstract namespace rather than a file
};

// The sockets a D-Bus address names, in the order to try them. Entries of another transport
// (tcp, launchd, autolaunch...) are passed over: we only reach a bus on this machine.
std::vector<BusSocket> BusSocketsOf(std::string_view address);

// The address of the system bus: the variable DBUS_SYSTEM_BUS_ADDRESS (null when unset), else
// the well-known socket.
std::string SystemBusAddress(const char* variable);
// The address of the user's session bus: DBUS_SESSION_BUS_ADDRESS, else the socket "bus" in
// XDG_RUNTIME_DIR; empty when neither is set.
std::string SessionBusAddress(const char* variable, const char* runtimeDir);

}  // namespace morvex

#include <cstdlib>
#include <string>

#include "platform/bus_address.h"
#include "platform/bus_link.h"
#include "platform/session_bus_guard.h"

namespace morvex {

namespace {

// An address of no transport the bus library knows: connecting fails at once.
constexpr char kNoBus[] = "disabled:";

}  // namespace

void KeepToolkitOffMuteSessionBus(std::chrono::milliseconds wait) {
  const std::string address = SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                std::getenv("XDG_RUNTIME_DIR"));
  if (address.empty()) return;
  std::string why;
  if (BusLink::Open(address, std::chrono::steady_clock::now() + wait, -1, why) != nullptr) return;
  if (why != kBusSilent) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
}

}  // namespace morvex

#include "platform/session_bus_guard.h"

namespace morvex {

// Windows has no session bus: nothing of the toolkit's waits on one.
void KeepToolkitOffMuteSessionBus(std::chrono::milliseconds) {}

}  // namespace morvex

#pragma once

#include <chrono>

namespace morvex {

// Qt's own helpers (the accessibility bridge, the global menu) open the session bus on the
// window's thread and wait for its answer without any limit, so a bus that takes the
// connection and never answers (a stopped daemon) would freeze the program before its
// window comes up. Called before the application object exists: when the session bus does
// not answer within `wait`, the program goes on without it, and those helpers are pointed
// at an address that fails at once. A bus that answers, or none at all, changes nothing.
void KeepToolkitOffMuteSessionBus(std::chrono::milliseconds wait);

}  // namespace morvex

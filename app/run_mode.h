#pragma once

namespace morvex {

// Started with at least one file argument, the program converts those files by itself and
// closes; otherwise the user drives it. Fixed for the life of the process.
enum class RunMode { Interactive, Unattended };

constexpr RunMode RunModeFor(int argc) {
  return argc >= 2 ? RunMode::Unattended : RunMode::Interactive;
}

}  // namespace morvex

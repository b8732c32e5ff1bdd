#pragma once

#include <cstdint>

namespace morvex::bench {

// Figures of this process from /proc/self/status, in kB; -1 when not available.
struct MemoryFigures {
  std::int64_t peakResidentKb = -1;  // VmHWM: the most resident memory so far
  std::int64_t residentKb = -1;      // VmRSS: resident memory now
};

MemoryFigures ReadMemoryFigures();

// Starts peakResidentKb over from the resident memory of now (Linux 4.0 and later); false
// when the system does not let it.
bool ResetPeakResident();

// Processor time, user and system together, in seconds: this process, and its children
// that have ended and been waited for.
double OwnCpuSeconds();
double ChildrenCpuSeconds();

}  // namespace morvex::bench

/*
 * Reads this process's resident-memory figures from /proc/self/status and resets the kernel's peak
 * mark through /proc/self/clear_refs. It also sums user and system processor time from getrusage.
 */
#include "bench/process_figures.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace morvex::bench {

namespace {

std::int64_t ValueKb(const std::string& line) {
  // "VmHWM:	   81234 kB"
  const std::size_t digits = line.find_first_of("0123456789");
  // A line without digits gives -1, the same "not available" value as a line that is missing.
  return digits == std::string::npos ? -1 : std::stoll(line.substr(digits));
}

double CpuSeconds(int who) {
  rusage usage{};
  // A failed getrusage gives -1 instead of a time.
  if (getrusage(who, &usage) != 0) return -1;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

MemoryFigures ReadMemoryFigures() {
  MemoryFigures figures;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) figures.peakResidentKb = ValueKb(line);
    if (line.rfind("VmRSS:", 0) == 0) figures.residentKb = ValueKb(line);
  }
  return figures;
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  // On Linux, writing "5" to clear_refs resets VmHWM to the current resident size.
  clear << "5";
  clear.flush();
  // After the flush, good() tells whether both the open and the write succeeded.
  return clear.good();
}

double OwnCpuSeconds() {
  return CpuSeconds(RUSAGE_SELF);
}

double ChildrenCpuSeconds() {
  return CpuSeconds(RUSAGE_CHILDREN);
}

}  // namespace morvex::bench

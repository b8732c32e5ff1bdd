#pragma once

#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morvex::bench {

// Measures how long the user-interface thread goes without handling events.
//
// A precise timer of 1 ms repeats on the thread being watched, and each time it fires the
// probe notes the time on the monotonic clock. A timer that is due is served on the next
// turn of whichever event loop runs (nested ones included), so the interval between two
// firings is, less up to 1 ms, a stretch during which the thread handled no event at all: it
// was inside one handler, blocked outside any loop, or not given a processor. The longest
// interval is the longest freeze the user could have seen.
//
// On a shared or virtual machine the last cause can dominate, so every interval is also
// split by the thread's scheduler figures (/proc/thread-self/schedstat): time running, time
// runnable but waiting for a processor, and the rest (sleeping or blocked in a call). The
// interval with the most running time is the longest stretch of the program's own work
// between two events, which the machine's load does not lengthen: the figure to hold
// below a frame. A virtual processor that the host takes away still shows up in any of
// the three, running included.
class EventGapProbe {
public:
  struct Gap {
    std::int64_t wallNs = 0;
    std::int64_t runningNs = 0;
    std::int64_t waitingForCpuNs = 0;
    std::int64_t endNs = 0;  // since Start()

    double Ms() const { return static_cast<double>(wallNs) / 1e6; }
    double RunningMs() const { return static_cast<double>(runningNs) / 1e6; }
    double WaitingForCpuMs() const { return static_cast<double>(waitingForCpuNs) / 1e6; }
    // The scheduler's figures are a little coarser than the clock: never below zero.
    double BlockedMs() const {
      return static_cast<double>(std::max<std::int64_t>(0, wallNs - runningNs - waitingForCpuNs)) /
             1e6;
    }
    double EndMs() const { return static_cast<double>(endNs) / 1e6; }
    double StartMs() const { return static_cast<double>(endNs - wallNs) / 1e6; }
  };

  // How many of the intervals with the most running time are kept.
  static constexpr std::size_t kKeptRunning = 5;
  // Every interval with more running time than this is kept too, up to kMaxNoted of them,
  // so that an outside trace can tell which of them the program really spent working.
  static constexpr std::int64_t kNotedRunningNs = 8'000'000;
  static constexpr std::size_t kMaxNoted = 100'000;

  EventGapProbe();
  ~EventGapProbe();
  EventGapProbe(const EventGapProbe&) = delete;
  EventGapProbe& operator=(const EventGapProbe&) = delete;

  void Start();
  // Closes the last interval at the moment of stopping.
  void Stop();

  // The longest interval by wall time.
  const Gap& Longest() const { return longest_; }
  // The interval with the most running time, and the few next to it, most first.
  Gap LongestRunning() const { return most_running_.empty() ? Gap{} : most_running_.front(); }
  const std::vector<Gap>& MostRunning() const { return most_running_; }
  // The intervals with more than kNotedRunningNs of running time, in order.
  const std::vector<Gap>& Noted() const { return noted_; }
  bool HasSchedulerFigures() const { return schedstat_ >= 0; }
  std::int64_t Firings() const { return firings_; }
  // How many intervals were longer than a frame at 60 Hz, than 50 ms, than 100 ms.
  std::int64_t GapsOver16Ms() const { return over16_; }
  std::int64_t GapsOver50Ms() const { return over50_; }
  std::int64_t GapsOver100Ms() const { return over100_; }
  // How many intervals held more than a frame of running time.
  std::int64_t RunningOver16Ms() const { return running_over16_; }
  // The monotonic clock (CLOCK_MONOTONIC) at Start(), in ns: the intervals' times added to
  // it line up with outside traces such as perf's.
  std::int64_t StartMonotonicNs() const { return start_ns_; }

private:
  void Stamp();
  void KeepIfRunningLong(const Gap& gap);
  void ReadScheduler(std::int64_t& runningNs, std::int64_t& waitingNs) const;

  QTimer timer_;
  int schedstat_ = -1;
  std::int64_t start_ns_ = 0;
  std::int64_t last_ns_ = 0;
  std::int64_t last_running_ns_ = 0;
  std::int64_t last_waiting_ns_ = 0;
  Gap longest_;
  std::vector<Gap> most_running_;
  std::vector<Gap> noted_;
  std::int64_t firings_ = 0;
  std::int64_t over16_ = 0;
  std::int64_t over50_ = 0;
  std::int64_t over100_ = 0;
  std::int64_t running_over16_ = 0;
};

}  // namespace morvex::bench

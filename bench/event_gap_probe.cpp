/*
 * A 1 ms timer on the watched thread calls Stamp at each firing. Stamp reads the clock and the
 * thread's scheduler totals, and their change since the previous firing becomes a Gap. Each Gap is
 * added to the counters, the longest gap, the sorted most-running list and the noted list. Start
 * clears all of these and must run on the watched thread, and Stop closes the last gap.
 */
#include "bench/event_gap_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace morvex::bench {

namespace {

constexpr std::int64_t kMsNs = 1'000'000;

// CLOCK_MONOTONIC, which is what steady_clock reads on Linux.
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

EventGapProbe::EventGapProbe() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Stamp(); });
  // KeepIfRunningLong inserts before it pops, so the vector briefly holds one entry more than it
  // keeps.
  most_running_.reserve(kKeptRunning + 1);
}

EventGapProbe::~EventGapProbe() {
  if (schedstat_ >= 0) close(schedstat_);
}

void EventGapProbe::Start() {
  // Opened on the thread that is watched: the file describes the thread that opens it.
  if (schedstat_ < 0) schedstat_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  longest_ = Gap{};
  most_running_.clear();
  noted_.clear();
  firings_ = over16_ = over50_ = over100_ = running_over16_ = 0;
  // These totals are the baseline, so the first Gap counts only running and waiting time after
  // Start.
  ReadScheduler(last_running_ns_, last_waiting_ns_);
  start_ns_ = MonotonicNs();
  // Times are measured from start_ns_, so zero makes the first gap run from Start.
  last_ns_ = 0;
  timer_.start();
}

void EventGapProbe::Stop() {
  Stamp();
  // The Stamp above is not a timer firing, so it is taken out of the count. Its gap still counts
  // towards the longest gap and the tallies.
  --firings_;
  timer_.stop();
}

void EventGapProbe::ReadScheduler(std::int64_t& runningNs, std::int64_t& waitingNs) const {
  runningNs = waitingNs = 0;
  if (schedstat_ < 0) return;
  char text[96];
  // Reading at offset 0 gets fresh totals on each call without seeking, and one byte is kept for
  // the terminator.
  const ssize_t size = pread(schedstat_, text, sizeof text - 1, 0);
  if (size <= 0) return;
  text[size] = '\0';
  long long running = 0;
  long long waiting = 0;
  if (std::sscanf(text, "%lld %lld", &running, &waiting) == 2) {
    runningNs = running;
    waitingNs = waiting;
  }
}

void EventGapProbe::Stamp() {
  const std::int64_t now = MonotonicNs() - start_ns_;
  std::int64_t running = 0;
  std::int64_t waiting = 0;
  ReadScheduler(running, waiting);
  const Gap gap{now - last_ns_, running - last_running_ns_, waiting - last_waiting_ns_, now};
  last_ns_ = now;
  last_running_ns_ = running;
  last_waiting_ns_ = waiting;
  ++firings_;
  if (gap.wallNs > longest_.wallNs) longest_ = gap;
  if (gap.wallNs > 16 * kMsNs) ++over16_;
  if (gap.wallNs > 50 * kMsNs) ++over50_;
  if (gap.wallNs > 100 * kMsNs) ++over100_;
  if (gap.runningNs > 16 * kMsNs) ++running_over16_;
  KeepIfRunningLong(gap);
  // Once full, noted_ drops later gaps rather than replacing earlier ones.
  if (gap.runningNs > kNotedRunningNs && noted_.size() < kMaxNoted) noted_.push_back(gap);
}

void EventGapProbe::KeepIfRunningLong(const Gap& gap) {
  // When the list is full, a gap that does not beat the smallest kept one, ties included, changes
  // nothing.
  if (most_running_.size() == kKeptRunning && gap.runningNs <= most_running_.back().runningNs)
    return;
  // The descending comparator puts a gap after any equal ones. For example, a 7 into 9,7,7 lands
  // after both 7s, so earlier gaps stay ahead.
  const auto place =
      std::upper_bound(most_running_.begin(), most_running_.end(), gap,
                       [](const Gap& a, const Gap& b) { return a.runningNs > b.runningNs; });
  most_running_.insert(place, gap);
  if (most_running_.size() > kKeptRunning) most_running_.pop_back();
}

}  // namespace morvex::bench

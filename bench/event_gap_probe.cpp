#include "bench/event_gap_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace morvex::bench {

namespace {

constexpr std::int64_t kMsNs = 1'000'000;

}  // namespace

EventGapProbe::EventGapProbe() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Stamp(); });
}

EventGapProbe::~EventGapProbe() {
  if (schedstat_ >= 0) close(schedstat_);
}

void EventGapProbe::Start() {
  // Opened on the thread that is watched: the file describes the thread that opens it.
  if (schedstat_ < 0) schedstat_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  longest_ = Gap{};
  firings_ = over16_ = over50_ = over100_ = 0;
  ReadScheduler(last_running_ns_, last_waiting_ns_);
  clock_.start();
  last_ns_ = 0;
  timer_.start();
}

void EventGapProbe::Stop() {
  Stamp();
  --firings_;
  timer_.stop();
}

void EventGapProbe::ReadScheduler(std::int64_t& runningNs, std::int64_t& waitingNs) const {
  runningNs = waitingNs = 0;
  if (schedstat_ < 0) return;
  char text[96];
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
  const std::int64_t now = clock_.nsecsElapsed();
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
}

}  // namespace morvex::bench

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/bus_link.h"

namespace morvex {

// Where bus work runs: a thread of its own that takes tasks in the order they were posted,
// so that nothing a bus does (or fails to do) ever holds the thread that posts them. Each
// exchange has a deadline, and stopping cuts the wait under way short and drops what is
// still queued, so the worker never holds the program's end either.
class BusWorker {
public:
  // What a task may use: links opened on demand and kept while they work.
  class Links {
  public:
    // The link to `address`, opened by `deadline` unless one is open already; null when no
    // bus answered in time (`why` then says what went wrong).
    BusLink* To(const std::string& address, BusDeadline deadline, std::string& why);

  private:
    friend class BusWorker;
    explicit Links(int interrupt) : interrupt_(interrupt) {}
    int interrupt_;
    std::map<std::string, std::unique_ptr<BusLink>> open_;
  };

  using Task = std::function<void(Links&)>;

  BusWorker();
  ~BusWorker();
  BusWorker(const BusWorker&) = delete;
  BusWorker& operator=(const BusWorker&) = delete;

  // Queues `task`; dropped once the worker is stopping.
  void Post(Task task);
  // Whether every task posted so far is done, waiting for that at most `limit`.
  bool WaitIdle(std::chrono::milliseconds limit);
  // Ends the worker: the exchange under way stops waiting, queued tasks are dropped.
  void Stop();

private:
  void Loop();

  int wake_read_ = -1;
  int wake_write_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The worker that the program's bus users share; made when first asked for, ended when the
// last of them lets go.
std::shared_ptr<BusWorker> SharedBusWorker();

}  // namespace morvex

/*
 * Runs bus tasks one at a time on a single background thread, and hands each task a cache of open
 * links keyed by address. Post queues a task under a mutex, and the loop takes tasks in order.
 * WaitIdle waits on the same condition variable until the queue is empty and no task is running.
 * Stop drops queued tasks and writes to a pipe whose read end every link watches, so a task stuck
 * in a bus wait returns promptly.
 */
#include "platform/bus_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace morvex {

BusLink* BusWorker::Links::To(const std::string& address, BusDeadline deadline, std::string& why) {
  auto found = open_.find(address);
  // A cached link is reused unless it is broken; a broken one is replaced, and a failed open
  // removes it from the cache.
  if (found != open_.end() && !found->second->Broken()) return found->second.get();
  std::unique_ptr<BusLink> link = BusLink::Open(address, deadline, interrupt_, why);
  if (link == nullptr) {
    open_.erase(address);
    return nullptr;
  }
  BusLink* const opened = link.get();
  open_[address] = std::move(link);
  return opened;
}

BusWorker::BusWorker() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = ends[0];
    wake_write_ = ends[1];
  }
  // Started last, after the pipe is set up, because Loop hands wake_read_ to its links.
  thread_ = std::thread(&BusWorker::Loop, this);
}

BusWorker::~BusWorker() {
  Stop();
  // Joined before the pipe is closed, so no link can still be polling its read end.
  thread_.join();
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

void BusWorker::Post(Task task) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  changed_.notify_all();
}

bool BusWorker::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return tasks_.empty() && !busy_; });
}

void BusWorker::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    tasks_.clear();
  }
  // Readable from now on: every wait of a link watches it.
  if (wake_write_ >= 0) {
    const char byte = 1;
    // The byte is never read back, so the read end stays readable and cuts short every later wait.
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
  }
  changed_.notify_all();
}

void BusWorker::Loop() {
  Links links(wake_read_);
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Cleared and announced before waiting, so WaitIdle wakes as soon as a task finishes.
      busy_ = false;
      changed_.notify_all();
      changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      busy_ = true;
    }
    // Runs without the lock, so Post and Stop can proceed while a task waits on the bus.
    task(links);
  }
}

std::shared_ptr<BusWorker> SharedBusWorker() {
  static std::mutex guard;
  // Holds the worker only weakly: it lives while some caller keeps it, and a call made after the
  // last holder has let go starts a new one.
  static std::weak_ptr<BusWorker> shared;
  const std::lock_guard<std::mutex> lock(guard);
  std::shared_ptr<BusWorker> worker = shared.lock();
  if (worker == nullptr) {
    worker = std::make_shared<BusWorker>();
    shared = worker;
  }
  return worker;
}

}  // namespace morvex

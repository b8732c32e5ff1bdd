/*
 * Asks systemd-logind over the system bus for a blocking inhibitor lock, with the request running
 * on the shared bus worker. Hold sets a wanted flag and posts a job. That job connects, calls
 * Inhibit, and keeps the returned descriptor only if the lock is still wanted. Release clears the
 * flag and drops any descriptor at once, so an answer that arrives later is thrown away. The
 * shared Lock, guarded by its mutex, is the only state both the caller's thread and the worker
 * touch.
 */
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/bus_address.h"
#include "platform/bus_worker.h"
#include "platform/sleep_login_manager.h"

namespace morvex {

namespace {

// "sleep" holds back suspend and hibernate, which desktops ask logind for when the user
// has been away; "idle" holds back logind's own idle action. "block" rather than "delay":
// a delay lock only postpones the sleep by a few seconds.
constexpr char kWhat[] = "sleep:idle";
constexpr char kWho[] = "morvex";
constexpr char kWhy[] = "動画ファイルを変換中";
constexpr char kMode[] = "block";

BusOutgoing InhibitCall() {
  BusWriter body;
  // The four strings go in the order Inhibit takes them, matching the signature "ssss".
  for (const char* text : {kWhat, kWho, kWhy, kMode}) body.String(text);
  BusOutgoing call;
  call.destination = "org.freedesktop.login1";
  call.path = "/org/freedesktop/login1";
  call.interface = "org.freedesktop.login1.Manager";
  call.member = "Inhibit";
  call.signature = "ssss";
  call.body = body.Bytes();
  return call;
}

}  // namespace

struct LoginManagerSleepBlocker::Lock {
  std::string address;
  std::chrono::milliseconds wait;
  mutable std::mutex mutex;
  // wanted is the caller's latest request; held is the descriptor the manager handed out, and
  // stays empty while there is none.
  bool wanted = false;
  OwnedFd held;
};

LoginManagerSleepBlocker::LoginManagerSleepBlocker(std::shared_ptr<BusWorker> worker,
                                                   std::string address,
                                                   std::chrono::milliseconds wait)
    : worker_(std::move(worker)), lock_(std::make_shared<Lock>()) {
  lock_->address = std::move(address);
  lock_->wait = wait;
}

// The job captured its own copy of the shared Lock, so a job still queued outlives the blocker,
// finds wanted false and stops.
LoginManagerSleepBlocker::~LoginManagerSleepBlocker() {
  Release();
}

void LoginManagerSleepBlocker::Hold() {
  {
    const std::lock_guard<std::mutex> guard(lock_->mutex);
    if (lock_->wanted) return;
    lock_->wanted = true;
  }
  // With no worker, Hold only records the wish, and Holding stays false.
  if (worker_ == nullptr) return;
  worker_->Post([lock = lock_](BusWorker::Links& links) {
    {
      const std::lock_guard<std::mutex> guard(lock->mutex);
      // A job that runs after a Release, or while a lock is already held, does nothing.
      if (!lock->wanted || lock->held.Get() >= 0) return;
    }
    // One deadline covers both connecting and the call, so a silent manager costs the worker at
    // most `wait`.
    const BusDeadline deadline = std::chrono::steady_clock::now() + lock->wait;
    std::string why;
    BusLink* const link = links.To(lock->address, deadline, why);
    if (link == nullptr) return;
    BusReply reply = link->Call(InhibitCall(), deadline);
    // The reply must be a return carrying a single descriptor index ("h"); anything else leaves
    // the lock unheld.
    if (reply.kind != BusReply::Kind::Returned || reply.message.signature != "h") return;
    BusReader body(reply.message.body, reply.message.bigEndian);
    const std::uint32_t index = body.Uint32();
    // The index points into the descriptors passed with the reply; an index out of range is
    // refused.
    if (body.Failed() || index >= reply.fds.size()) return;
    const std::lock_guard<std::mutex> guard(lock->mutex);
    // Released while the manager answered: the lock goes as it came.
    if (lock->wanted) lock->held = std::move(reply.fds[index]);
  });
}

void LoginManagerSleepBlocker::Release() {
  const std::lock_guard<std::mutex> guard(lock_->mutex);
  lock_->wanted = false;
  // Replacing held with an empty OwnedFd gives up the descriptor, which the header describes as
  // releasing the lock.
  lock_->held = OwnedFd();
}

bool LoginManagerSleepBlocker::Holding() const {
  const std::lock_guard<std::mutex> guard(lock_->mutex);
  return lock_->held.Get() >= 0;
}

// DBUS_SYSTEM_BUS_ADDRESS, which may be unset, goes to SystemBusAddress; no wait is passed, so
// kDefaultWait applies.
std::unique_ptr<SleepBlocker> MakeSystemSleepBlocker() {
  return std::make_unique<LoginManagerSleepBlocker>(
      SharedBusWorker(), SystemBusAddress(std::getenv("DBUS_SYSTEM_BUS_ADDRESS")));
}

}  // namespace morvex

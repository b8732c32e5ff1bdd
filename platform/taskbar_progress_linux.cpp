/*
 * Sends launcher-entry progress as signals on the session bus. Each update is built and sent on
 * the shared bus worker, so callers never wait. A failed connect or send starts a quiet period of
 * kRetryAfter, during which later updates are dropped without trying, so a missing dock does not
 * cost a full timeout on every update.
 */
#include <cstdlib>
#include <utility>

#include "platform/bus_address.h"
#include "platform/bus_worker.h"
#include "platform/launcher_entry_progress.h"

namespace morvex {

struct LauncherEntryProgress::State {
  std::string address;
  std::chrono::steady_clock::time_point quiet_until{};  // only touched by the worker
};

LauncherEntryProgress::LauncherEntryProgress(std::shared_ptr<BusWorker> worker, std::string address)
    : worker_(std::move(worker)), state_(std::make_shared<State>()) {
  state_->address = std::move(address);
}

void LauncherEntryProgress::Show(double fraction) {
  Send(true, fraction);
}

void LauncherEntryProgress::Clear() {
  Send(false, 0.0);
}

void LauncherEntryProgress::Send(bool visible, double fraction) {
  // With no worker or no session bus address, updates are dropped.
  if (worker_ == nullptr || state_->address.empty()) return;
  worker_->Post([state = state_, visible, fraction](BusWorker::Links& links) {
    const auto now = std::chrono::steady_clock::now();
    // Updates that arrive during the quiet period are dropped, not queued.
    if (now < state->quiet_until) return;
    std::string why;
    BusLink* const link = links.To(state->address, now + kSendWait, why);
    if (link == nullptr) {
      state->quiet_until = std::chrono::steady_clock::now() + kRetryAfter;
      return;
    }
    BusWriter body;
    body.String(kApplicationUri);
    // Opens the a{sv} property array; its dict entries are aligned to 8.
    const BusWriter::ArrayMark properties = body.BeginArray(8);
    // Clearing sends only progress-visible as false; showing also sends the fraction.
    if (visible) {
      body.BeginStruct();
      body.String("progress");
      body.Signature("d");
      body.Double(fraction);
    }
    body.BeginStruct();
    body.String("progress-visible");
    body.Signature("b");
    body.Boolean(visible);
    body.EndArray(properties);

    BusOutgoing update;
    update.type = BusMessageType::Signal;
    update.path = kObjectPath;
    update.interface = kInterface;
    update.member = kSignal;
    update.signature = "sa{sv}";
    update.body = body.Bytes();
    // No reply is awaited, so the deadline bounds only the writing of the signal.
    update.noReplyExpected = true;
    if (!link->Send(update, std::chrono::steady_clock::now() + kSendWait))
      state->quiet_until = std::chrono::steady_clock::now() + kRetryAfter;
  });
}

// The window callback goes unused because the entry is tied to the desktop file.
std::unique_ptr<TaskbarProgress> MakeSystemTaskbarProgress(std::function<std::uintptr_t()>) {
  // The dock finds the entry by the desktop file's name, not by a window.
  return std::make_unique<LauncherEntryProgress>(
      SharedBusWorker(),
      SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")));
}

}  // namespace morvex

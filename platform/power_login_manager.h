#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/power_requests.h"

namespace morvex {

class BusWorker;

// The requests made to systemd-logind's manager object, on the bus worker: the caller never
// waits. Each call waits for the manager's answer, but never longer than the timeout; the
// answer decides whether a forced request is asked again without force, and the last one
// tells why the request was not taken.
class LoginManagerPowerRequests : public PowerRequests {
public:
  // logind answers as soon as it has queued the job, well within this.
  static constexpr std::chrono::milliseconds kDefaultWait{3000};

  LoginManagerPowerRequests(std::shared_ptr<BusWorker> worker, std::string address,
                            std::chrono::milliseconds wait = kDefaultWait);

  bool EnablePrivilege() override;
  void Request(PowerAction action, bool force, Answered answered) override;

private:
  std::shared_ptr<BusWorker> worker_;
  std::string address_;
  std::chrono::milliseconds wait_;
};

}  // namespace morvex

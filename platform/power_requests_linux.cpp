#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/bus_address.h"
#include "platform/bus_worker.h"
#include "platform/login_manager_refusal.h"
#include "platform/power_login_manager.h"

namespace morvex {

namespace {

// SD_LOGIND_SKIP_INHIBITORS: go ahead even while programs hold inhibitor locks.
constexpr std::uint64_t kSkipInhibitors = 0x10;

struct Methods {
  const char* plain;
  const char* withFlags;
};

Methods MethodsOf(PowerAction action) {
  switch (action) {
    case PowerAction::Suspend:
      return {"Suspend", "SuspendWithFlags"};
    case PowerAction::Hibernate:
      return {"Hibernate", "HibernateWithFlags"};
    case PowerAction::PowerOff:
      break;
  }
  return {"PowerOff", "PowerOffWithFlags"};
}

// Built whole rather than field by field: GCC 12 at -O2 and above takes a short literal
// assigned to a std::string member for an overlapping copy (-Wrestrict), a known false alarm.
BusOutgoing ManagerCall(const char* method, const char* signature, std::string body) {
  return BusOutgoing{BusMessageType::MethodCall,
                     "org.freedesktop.login1",
                     "/org/freedesktop/login1",
                     "org.freedesktop.login1.Manager",
                     method,
                     signature,
                     std::move(body),
                     false};
}

// The answer under the names the bus itself uses for its failures.
std::string RefusalOf(const BusReply& reply) {
  switch (reply.kind) {
    case BusReply::Kind::Returned:
      return {};
    case BusReply::Kind::Error:
      return LoginManagerRefusal(reply.errorName, reply.errorMessage);
    case BusReply::Kind::NoAnswer:
      return LoginManagerRefusal("org.freedesktop.DBus.Error.NoReply", {});
    case BusReply::Kind::NoConnection:
      break;
  }
  return LoginManagerRefusal("org.freedesktop.DBus.Error.Disconnected", {});
}

}  // namespace

LoginManagerPowerRequests::LoginManagerPowerRequests(std::shared_ptr<BusWorker> worker,
                                                     std::string address,
                                                     std::chrono::milliseconds wait)
    : worker_(std::move(worker)), address_(std::move(address)), wait_(wait) {}

// Rights are granted per request by logind and polkit; there is nothing to switch on.
bool LoginManagerPowerRequests::EnablePrivilege() {
  return true;
}

void LoginManagerPowerRequests::Request(PowerAction action, bool force, Answered answered) {
  worker_->Post([address = address_, wait = wait_, action, force,
                 answered = std::move(answered)](BusWorker::Links& links) {
    const auto call = [&](const char* method, bool flags) {
      BusReply reply;
      const BusDeadline deadline = std::chrono::steady_clock::now() + wait;
      std::string why;
      BusLink* const link = links.To(address, deadline, why);
      if (link == nullptr) return reply;  // no connection
      BusWriter body;
      if (flags) {
        body.Uint64(kSkipInhibitors);
      } else {
        body.Boolean(false);  // never ask the user for a password: nobody may be there
      }
      return link->Call(ManagerCall(method, flags ? "t" : "b", body.Bytes()), deadline);
    };
    const Methods methods = MethodsOf(action);
    // Only newer logind knows the flag; older ones refuse it as an invalid argument, and
    // then the plain request is the best that can be asked for. No answer in time is no
    // refusal: the request may be under way, and is not asked for twice.
    if (force) {
      const BusReply flagged = call(methods.withFlags, true);
      if (flagged.kind != BusReply::Kind::Error) {
        answered(RefusalOf(flagged));
        return;
      }
    }
    answered(RefusalOf(call(methods.plain, false)));
  });
}

std::unique_ptr<PowerRequests> MakeSystemPowerRequests() {
  return std::make_unique<LoginManagerPowerRequests>(
      SharedBusWorker(), SystemBusAddress(std::getenv("DBUS_SYSTEM_BUS_ADDRESS")));
}

}  // namespace morvex

#include <cstdint>
#include <cstdlib>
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

BusOutgoing ManagerCall(const char* method) {
  BusOutgoing call;
  call.destination = "org.freedesktop.login1";
  call.path = "/org/freedesktop/login1";
  call.interface = "org.freedesktop.login1.Manager";
  call.member = method;
  return call;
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
      BusOutgoing message = ManagerCall(method);
      BusWriter body;
      if (flags) {
        message.signature = "t";
        body.Uint64(kSkipInhibitors);
      } else {
        message.signature = "b";
        body.Boolean(false);  // never ask the user for a password: nobody may be there
      }
      message.body = body.Bytes();
      return link->Call(message, deadline);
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

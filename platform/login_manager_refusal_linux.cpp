#include "platform/login_manager_refusal.h"

namespace morvex {

namespace {

constexpr std::string_view kBusErrors = "org.freedesktop.DBus.Error.";

bool IsBusError(std::string_view name, std::string_view suffix) {
  return name.size() == kBusErrors.size() + suffix.size() && name.starts_with(kBusErrors) &&
         name.ends_with(suffix);
}

}  // namespace

std::string LoginManagerRefusal(std::string_view errorName, std::string_view errorMessage) {
  if (errorName.empty()) return {};
  if (IsBusError(errorName, "Disconnected") || IsBusError(errorName, "NoServer")) {
    return "システムバスに接続できません";
  }
  if (IsBusError(errorName, "NoReply") || IsBusError(errorName, "Timeout") ||
      IsBusError(errorName, "TimedOut")) {
    return "ログインマネージャーから応答がありません";
  }
  // Not running, and the bus could not start it either.
  if (IsBusError(errorName, "ServiceUnknown") || IsBusError(errorName, "NameHasNoOwner") ||
      errorName.starts_with("org.freedesktop.DBus.Error.Spawn.")) {
    return "ログインマネージャー (systemd-logind) が見つかりません";
  }
  // The manager or the authorization policy said no, and says why.
  return std::string(errorMessage.empty() ? errorName : errorMessage);
}

}  // namespace morvex

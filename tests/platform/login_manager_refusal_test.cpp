// The login manager is Linux's; Windows asks the system directly.
#ifndef _WIN32

#include "platform/login_manager_refusal.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

TEST(LoginManagerRefusal, TellsWhyARequestWasNotTaken) {
  const std::string noBus = "システムバスに接続できません";
  const std::string noReply = "ログインマネージャーから応答がありません";
  const std::string noManager = "ログインマネージャー (systemd-logind) が見つかりません";
  const struct {
    std::string name;
    std::string message;
    std::string reason;
  } cases[] = {
      // A plain reply: taken.
      {"", "", ""},
      {"", "anything", ""},
      {"org.freedesktop.DBus.Error.Disconnected", "Not connected to D-Bus server", noBus},
      {"org.freedesktop.DBus.Error.NoServer", "Failed to connect to socket", noBus},
      {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply.", noReply},
      {"org.freedesktop.DBus.Error.Timeout", "Connection timed out", noReply},
      {"org.freedesktop.DBus.Error.TimedOut", "", noReply},
      {"org.freedesktop.DBus.Error.ServiceUnknown",
       "The name org.freedesktop.login1 was not provided by any .service files", noManager},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", "", noManager},
      {"org.freedesktop.DBus.Error.Spawn.ChildExited", "Process exited with status 1", noManager},
      // Refused by the manager or by the authorization policy: in their own words.
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "Interactive authentication required.", "Interactive authentication required."},
      {"org.freedesktop.DBus.Error.AccessDenied", "Permission denied", "Permission denied"},
      {"org.freedesktop.login1.OperationInProgress",
       "There's already a shutdown or sleep operation in progress",
       "There's already a shutdown or sleep operation in progress"},
      {"org.freedesktop.DBus.Error.InvalidArgs", "", "org.freedesktop.DBus.Error.InvalidArgs"},
      // Only the bus's own names mean the bus failed; a look-alike of another sender is a
      // refusal like any other.
      {"org.example.Error.NoReply", "no", "no"},
      {"org.freedesktop.DBus.Error.NoReplyAtAll", "odd", "odd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoginManagerRefusal(c.name, c.message), c.reason) << c.name;
  }
}

}  // namespace
}  // namespace morvex

#endif  // _WIN32

#pragma once

#include <string>
#include <string_view>

namespace morvex {

// Linux only: why the login manager (systemd-logind) did not take a power request, read from
// how the bus answered, whatever carried it. `errorName` is the D-Bus error name of the
// answer, empty for a plain reply; the bus's own failures come under the standard names
// (org.freedesktop.DBus.Error.Disconnected when there is no bus, .NoReply or .Timeout when
// no answer came in time, .ServiceUnknown when nobody owns the manager's name).
// `errorMessage` is the error's text (UTF-8). The reason is empty when the request was taken,
// else short UTF-8 text for the user: ours for the bus's failures, the system's own text for
// a refusal by the manager or the authorization policy.
std::string LoginManagerRefusal(std::string_view errorName, std::string_view errorMessage);

}  // namespace morvex

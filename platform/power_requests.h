#pragma once

#include <functional>
#include <memory>
#include <string>

namespace morvex {

enum class PowerAction { PowerOff, Suspend, Hibernate };

// Asks the operating system to shut the computer down, suspend or hibernate it.
class PowerRequests {
public:
  virtual ~PowerRequests() = default;

  // Gains the right to make the requests where the system wants it asked for first.
  virtual bool EnablePrivilege() = 0;
  // Called once with why the system did not take the request (UTF-8, for the user), or with
  // an empty text when it took it or left no way to know. It may be called before Request
  // returns, or later on another thread: where the answer takes a message to another
  // program, nobody waits for it.
  using Answered = std::function<void(const std::string& refusal)>;

  // `force` makes the request go ahead even where programs would hold it back.
  virtual void Request(PowerAction action, bool force, Answered answered) = 0;
};

// The requests of this operating system: the login manager over the system bus on Linux,
// the shutdown and power-state functions on Windows.
std::unique_ptr<PowerRequests> MakeSystemPowerRequests();

}  // namespace morvex

#pragma once

#include <string>
#include <string_view>

#include "platform/power_requests.h"

namespace morvex {

// The items of the end-action list, by index.
enum class EndAction : int { Nothing = 0, Quit = 1, Shutdown = 2, Standby = 3, Hibernate = 4 };

// What the chosen end action does after an attended run that went to its end.
struct EndActionPlan {
  enum class Kind {
    None,       // no item chosen
    Report,     // a message box
    Quit,       // a beep, then the program closes
    Countdown,  // the 30-second countdown, then a power request if confirmed
  };
  Kind kind = Kind::None;
  std::string text;      // UTF-8: the message, or the countdown's heading
  bool warning = false;  // the message tells of failed files
  PowerAction power = PowerAction::PowerOff;
  bool saveSettingsFirst = false;  // nothing is saved once the computer is off
};

// The plan for the end-action list's item `index` (-1 or out of range: nothing) after a
// run in which `failures` files could not be converted. A message that tells of failures
// also names `logFolder` (UTF-8), where the converter's logs say why, unless it is empty.
EndActionPlan PlanEndAction(int index, int failures, std::string_view logFolder = {});

// What the message box says when the system did not take the power request: what could
// not be done ("シャットダウンできませんでした"), and on a second line `reason` (UTF-8, as
// the system gave it, without the spaces and line breaks around it).
std::string PowerRefusalText(PowerAction action, std::string_view reason);

// "<program>: <what could not be done>: <reason>", the same on standard error: one line,
// so the reason's own line breaks become spaces.
std::string PowerRefusalLine(std::string_view program, PowerAction action, std::string_view reason);

}  // namespace morvex

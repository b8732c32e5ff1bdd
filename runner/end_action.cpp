/*
 * Turns the chosen item of the end-action list into a plan: a report, a quit or a power countdown.
 * It also words a refused power request, once as message-box text and once as a single
 * standard-error line. An index outside the enum matches no case and returns the default plan,
 * whose kind is None.
 */
#include "runner/end_action.h"

#include "runner/run_outcome.h"

namespace morvex {

namespace {

EndActionPlan Countdown(const char* heading, PowerAction power) {
  EndActionPlan plan;
  plan.kind = EndActionPlan::Kind::Countdown;
  plan.text = heading;
  plan.power = power;
  // Only a power-off saves the settings first; suspend and hibernate leave this false.
  plan.saveSettingsFirst = power == PowerAction::PowerOff;
  return plan;
}

const char* NotDoneText(PowerAction action) {
  switch (action) {
    case PowerAction::Suspend:
      return "スタンバイできませんでした";
    case PowerAction::Hibernate:
      return "休止できませんでした";
    case PowerAction::PowerOff:
      break;
  }
  // PowerOff breaks out to this shared return, so any value outside the enum also gets the
  // shutdown text.
  return "シャットダウンできませんでした";
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

EndActionPlan PlanEndAction(int index, int failures, std::string_view logFolder) {
  EndActionPlan plan;
  switch (static_cast<EndAction>(index)) {
    case EndAction::Nothing:
      plan.kind = EndActionPlan::Kind::Report;
      plan.warning = failures > 0;
      plan.text = failures > 0 ? CompletionWithFailuresText(failures) : "処理が終了しました";
      if (failures > 0 && !logFolder.empty()) plan.text += "\n変換ログ: " + std::string(logFolder);
      return plan;
    case EndAction::Quit:
      plan.kind = EndActionPlan::Kind::Quit;
      return plan;
    case EndAction::Shutdown:
      return Countdown("シャットダウンします", PowerAction::PowerOff);
    case EndAction::Standby:
      return Countdown("スタンバイします", PowerAction::Suspend);
    case EndAction::Hibernate:
      return Countdown("休止します", PowerAction::Hibernate);
  }
  return plan;
}

std::string PowerRefusalText(PowerAction action, std::string_view reason) {
  std::string text = NotDoneText(action);
  const std::string_view told = Trimmed(reason);
  // The line break is added only when something is left after trimming, so a blank reason leaves
  // only the first line.
  if (!told.empty()) text += '\n';
  text += told;
  return text;
}

std::string PowerRefusalLine(std::string_view program, PowerAction action,
                             std::string_view reason) {
  std::string line(program);
  line += ": ";
  line += NotDoneText(action);
  const std::string_view told = Trimmed(reason);
  // The ": " comes only with a reason, so a blank reason ends the line at what could not be done.
  if (!told.empty()) line += ": ";
  // A run of CR and LF becomes a single space, and trimming first keeps spaces off both ends. For
  // example, "a\r\n\r\nb" becomes "a b".
  bool inBreak = false;
  for (const char c : told) {
    const bool lineBreak = c == '\r' || c == '\n';
    if (lineBreak && !inBreak) line += ' ';
    if (!lineBreak) line += c;
    inBreak = lineBreak;
  }
  return line;
}

}  // namespace morvex

#include "runner/end_action.h"

#include "runner/run_outcome.h"

namespace morvex {

namespace {

EndActionPlan Countdown(const char* heading, PowerAction power) {
  EndActionPlan plan;
  plan.kind = EndActionPlan::Kind::Countdown;
  plan.text = heading;
  plan.power = power;
  plan.saveSettingsFirst = power == PowerAction::PowerOff;
  return plan;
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

}  // namespace morvex

#include <gtest/gtest.h>

#include <string>

#include "runner/end_action.h"

namespace morvex {
namespace {

TEST(PowerRefusal, SaysWhatWasNotDoneAndWhy) {
  struct Case {
    const char* name;
    PowerAction action;
    std::string reason;
    std::string text;  // the message box
    std::string line;  // standard error
  };
  const Case cases[] = {
      {"shutdown refused by the policy", PowerAction::PowerOff,
       "Interactive authentication required.",
       "シャットダウンできませんでした\nInteractive authentication required.",
       "morvex: シャットダウンできませんでした: Interactive authentication required."},
      {"standby", PowerAction::Suspend, "ログインマネージャーから応答がありません",
       "スタンバイできませんでした\nログインマネージャーから応答がありません",
       "morvex: スタンバイできませんでした: ログインマネージャーから応答がありません"},
      {"hibernate", PowerAction::Hibernate, "Access denied.",
       "休止できませんでした\nAccess denied.", "morvex: 休止できませんでした: Access denied."},
      // Windows ends its texts with a line break, and the box should not show an empty line.
      {"system text ending in CR LF", PowerAction::PowerOff, "アクセスが拒否されました。\r\n",
       "シャットダウンできませんでした\nアクセスが拒否されました。",
       "morvex: シャットダウンできませんでした: アクセスが拒否されました。"},
      {"blanks around", PowerAction::Suspend, " \t The request was denied \n",
       "スタンバイできませんでした\nThe request was denied",
       "morvex: スタンバイできませんでした: The request was denied"},
      // A reason of several lines stays one line on standard error.
      {"lines inside", PowerAction::Hibernate, "first\r\nsecond\n\nthird",
       "休止できませんでした\nfirst\r\nsecond\n\nthird",
       "morvex: 休止できませんでした: first second third"},
      {"no reason given", PowerAction::PowerOff, " \r\n", "シャットダウンできませんでした",
       "morvex: シャットダウンできませんでした"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PowerRefusalText(c.action, c.reason), c.text);
    EXPECT_EQ(PowerRefusalLine("morvex", c.action, c.reason), c.line);
  }
}

}  // namespace
}  // namespace morvex

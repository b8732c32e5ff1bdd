#pragma once

#include <QTest>

#include "app/tform1.h"

namespace morvex {

// Nothing waits for a run: a test gives the run command, then handles events until the run
// it began is over. False when it is still under way after `timeoutMs`.
[[nodiscard]] inline bool RunToEnd(TForm1& form, int timeoutMs = 60000) {
  form.G1Click();
  return QTest::qWaitFor([&form] { return !form.RunUnderWay(); }, timeoutMs);
}

// The same for a run the window begins by itself, as with files given at start.
[[nodiscard]] inline bool ActivateToEnd(TForm1& form, int timeoutMs = 60000) {
  form.FormActivate();
  return QTest::qWaitFor([&form] { return !form.RunUnderWay(); }, timeoutMs);
}

}  // namespace morvex

// The Windows power code calls the system directly; no test here asks for a shutdown or a
// sleep, only for the right to and for sleep to be held back.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/power_requests.h"
#include "platform/privilege.h"
#include "platform/sleep_blocker.h"

namespace morvex {
namespace {

// The state the thread asked for, read by setting the very state it already has.
EXECUTION_STATE CurrentExecutionState() {
  const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
  SetThreadExecutionState(state | ES_CONTINUOUS);
  return state;
}

TEST(WindowsPrivilege, SwitchesTheShutdownPrivilegeOnAndOff) {
  EXPECT_TRUE(EnablePrivilege(GetCurrentProcess(), "SeShutdownPrivilege", true));
  EXPECT_TRUE(EnablePrivilege(GetCurrentProcess(), "SeShutdownPrivilege", false));
  EXPECT_TRUE(MakeSystemPowerRequests()->EnablePrivilege());
}

TEST(WindowsPrivilege, FailsForAnUnknownPrivilegeOrProcess) {
  EXPECT_FALSE(EnablePrivilege(GetCurrentProcess(), "SeNoSuchPrivilege", true));
  EXPECT_FALSE(EnablePrivilege(nullptr, "SeShutdownPrivilege", true));
}

TEST(WindowsSleepBlocker, HoldsSleepBackOnlyWhileHolding) {
  auto blocker = MakeSystemSleepBlocker();
  EXPECT_FALSE(blocker->Holding());
  blocker->Hold();
  blocker->Hold();
  EXPECT_TRUE(blocker->Holding());
  EXPECT_NE(CurrentExecutionState() & ES_SYSTEM_REQUIRED, 0u);
  blocker->Release();
  EXPECT_FALSE(blocker->Holding());
  EXPECT_EQ(CurrentExecutionState() & ES_SYSTEM_REQUIRED, 0u);

  blocker->Hold();
  blocker.reset();  // destruction releases too
  EXPECT_EQ(CurrentExecutionState() & ES_SYSTEM_REQUIRED, 0u);
}

}  // namespace
}  // namespace morvex

#endif  // _WIN32

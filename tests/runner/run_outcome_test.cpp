#include "runner/run_outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

// A row's time cell carries at most one mark, whichever came last, and loses it when the row
// is converted again.
TEST(RowMarks, OneMarkAtATimeAndNoneOnceConvertedAgain) {
  const struct {
    std::string time;
    std::string failed;
    std::string aborted;
    std::string plain;
  } cases[] = {
      {"", "失敗", "中断", ""},
      {"00:01:02", "00:01:02 失敗", "00:01:02 中断", "00:01:02"},
      {"00:01:02 失敗", "00:01:02 失敗", "00:01:02 中断", "00:01:02"},
      {"00:01:02 中断", "00:01:02 失敗", "00:01:02 中断", "00:01:02"},
      {"中断", "失敗", "中断", ""},
      {"00:00:05失敗", "00:00:05失敗 失敗", "00:00:05失敗 中断", "00:00:05失敗"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkFailed(c.time), c.failed) << c.time;
    EXPECT_EQ(MarkAborted(c.time), c.aborted) << c.time;
    EXPECT_EQ(WithoutRowMark(c.time), c.plain) << c.time;
  }
}

}  // namespace
}  // namespace morvex

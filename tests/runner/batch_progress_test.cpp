/*
 * Tests BatchProgress, which turns a run's rows into one fraction for the task-bar entry.
 * BatchFraction counts the rows done plus the share of the row under way. BatchProgress tells the
 * taskbar a value at Begin, whenever the fraction has moved by a whole kStep, and a clear
 * (nullopt) at End. RecordingTaskbar keeps every value it is told, so each test compares the whole
 * sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "runner/batch_progress.h"
#include "tests/support/recording_taskbar.h"

namespace morvex {
namespace {

using Told = std::vector<std::optional<double>>;

TEST(BatchFractionTest, RowsDonePlusTheShareOfTheRowUnderWay) {
  struct Case {
    const char* name;
    int done;
    double share;
    int rows;
    double fraction;
  };
  // The expected values fit (done + share) / rows with done held to 0..rows and share held to
  // 0..1, NaN counting as 0, and 0 rows giving 0. For example, 3.5 / 4 = 0.875, and -1 done with a
  // share of 0.5 gives 0.5 / 2 = 0.25.
  const Case cases[] = {
      {"nothing yet", 0, 0.0, 2, 0.0},
      {"a quarter of the first of two", 0, 0.5, 2, 0.25},
      {"the first of two", 1, 0.0, 2, 0.5},
      {"three quarters of four, then half the fourth", 3, 0.5, 4, 0.875},
      {"all", 2, 0.0, 2, 1.0},
      {"no rows", 0, 0.5, 0, 0.0},
      {"a share past the whole row", 1, 1.5, 2, 1.0},
      {"a share below nothing", 1, -0.5, 2, 0.5},
      {"a share that is no number", 1, std::numeric_limits<double>::quiet_NaN(), 2, 0.5},
      {"more done than listed", 3, 0.0, 2, 1.0},
      {"fewer than none done", -1, 0.5, 2, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(BatchFraction(c.done, c.share, c.rows), c.fraction);
  }
}

TEST(BatchProgressTest, TwoRowsRiseAndTheEndClears) {
  RecordingTaskbar taskbar;
  BatchProgress progress(&taskbar);
  progress.Begin();
  for (int row = 0; row < 2; ++row) {
    progress.RowStarted(row, 2);
    // With two rows, a quarter of row 0 is 0.125 and all of it is 0.5; row 1 then gives 0.625 and
    // 1.0.
    progress.RowShare(0.25);
    progress.RowShare(1.0);
    progress.RowEnded();
  }
  progress.End();
  // A row's end at its full share and the next row's start add nothing new.
  EXPECT_EQ(taskbar.told, (Told{0.0, 0.125, 0.5, 0.625, 1.0, std::nullopt}));
  // After End the entry is cleared and nothing is shown.
  EXPECT_FALSE(progress.Shown());
}

// Ten thousand rows that each print progress twice: the entry hears of the start, then of
// each hundredth, not of every row.
TEST(BatchProgressTest, ALongBatchSendsAHundredSteps) {
  // The 20,000 shares reported collapse into 100 whole steps, told between the 0.0 of Begin and
  // the clear of End.
  constexpr int kRows = 10'000;
  RecordingTaskbar taskbar;
  BatchProgress progress(&taskbar);
  progress.Begin();
  for (int row = 0; row < kRows; ++row) {
    progress.RowStarted(row, kRows);
    progress.RowShare(0.5);
    progress.RowShare(1.0);
    progress.RowEnded();
  }
  progress.End();
  ASSERT_EQ(taskbar.told.size(), 1 + 100 + 1);
  EXPECT_EQ(taskbar.told.front(), 0.0);
  EXPECT_EQ(taskbar.told.back(), std::nullopt);
  // Each value is exactly one kStep above the one before, so no step is skipped or told twice.
  for (std::size_t i = 1; i + 1 < taskbar.told.size(); ++i) {
    ASSERT_TRUE(taskbar.told[i].has_value());
    EXPECT_NEAR(*taskbar.told[i] - *taskbar.told[i - 1], BatchProgress::kStep, 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(*taskbar.told[taskbar.told.size() - 2], 1.0);
}

TEST(BatchProgressTest, SmallMovesWaitForAWholeStep) {
  RecordingTaskbar taskbar;
  BatchProgress progress(&taskbar);
  progress.Begin();
  progress.RowStarted(0, 1);
  // A value is told only once the fraction reaches the next whole step after the last one told:
  // 0.004 and 0.009 fall short of 0.01, 0.015 and 0.0199 fall short of 0.02, and 0.5 is told as it
  // is.
  for (const double share : {0.004, 0.009, 0.01, 0.015, 0.0199, 0.02, 0.5}) {
    progress.RowShare(share);
  }
  EXPECT_EQ(taskbar.told, (Told{0.0, 0.01, 0.02, 0.5}));
}

// A file dropped during the run makes the batch longer: the entry goes back.
TEST(BatchProgressTest, RowsAddedDuringTheRunLowerTheFraction) {
  RecordingTaskbar taskbar;
  BatchProgress progress(&taskbar);
  progress.Begin();
  progress.RowStarted(0, 1);
  progress.RowShare(1.0);
  progress.RowEnded();
  // A larger row count is reckoned at once: 1 row done of 2 is 0.5, and that drop from 1.0 is
  // told.
  progress.RowStarted(1, 2);
  EXPECT_EQ(taskbar.told, (Told{0.0, 1.0, 0.5}));
}

TEST(BatchProgressTest, NothingOutsideARun) {
  RecordingTaskbar taskbar;
  {
    BatchProgress progress(&taskbar);
    // Before any Begin, End and the row calls send nothing.
    progress.End();
    progress.RowStarted(0, 2);
    progress.RowShare(0.5);
    progress.RowEnded();
    EXPECT_TRUE(taskbar.told.empty()) << "before the first run";
    progress.Begin();
    progress.End();
    progress.End();
    progress.RowShare(0.5);
    EXPECT_EQ(taskbar.told, (Told{0.0, std::nullopt})) << "after the end: once cleared, silent";
    progress.Begin();
    EXPECT_EQ(taskbar.told, (Told{0.0, std::nullopt, 0.0})) << "the next run shows again";
  }
  EXPECT_EQ(taskbar.told.back(), std::nullopt) << "destroyed during a run";
}

}  // namespace
}  // namespace morvex

/*
 * Tests BatchRun, which drives one batch row by row. Begin opens a run and holds the sleep
 * blocker, and NextRow hands out the next row index while the run may go on. StartRow starts that
 * row's converter through ConverterStarter, OutputDelivered feeds in the converter's lines,
 * ConverterEnded gives the row's verdict, and Finish reports how the run ends. Abort,
 * StopAfterCurrent, Pause and QuitRequested change when that loop stops and what Finish asks for.
 * The classes below record starts, kills, pauses and task-bar values, and the time comes from a
 * settable clock, so each test checks calls and states without a real process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sleep_blocker.h"
#include "runner/batch_run.h"
#include "runner/end_action.h"
#include "runner/output_lines.h"
#include "tests/support/recording_taskbar.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

// Records the rows started, the kills and the pause switches; Start throws for row failStartAt, so
// a test can make one row fail to start.
class FakeStarter : public ConverterStarter {
public:
  void Start(int row) override {
    if (row == failStartAt) throw std::runtime_error("execve: No such file or directory");
    started.push_back(row);
  }
  void Kill() override { ++kills; }
  void SetPaused(bool paused) override { pauses.push_back(paused); }

  int failStartAt = -1;
  std::vector<int> started;
  int kills = 0;
  std::vector<bool> pauses;
};

// Returns whatever now holds; tests move it to set the elapsed and remaining times.
class FixedClock : public Clock {
public:
  std::int64_t CalendarSeconds() const override { return now; }
  std::int64_t now = 1000;
};

// holds counts the Hold calls, so a test can tell that one run took the blocker only once.
class FakeBlocker : public SleepBlocker {
public:
  void Hold() override { holding = true, ++holds; }
  void Release() override { holding = false; }
  bool Holding() const override { return holding; }
  bool holding = false;
  int holds = 0;
};

struct Row {
  ConverterEnd how;
  int code;
};

class BatchRunTest : public ::testing::Test {
protected:
  BatchRun MakeRun(BatchMode mode) {
    // Every run built here shares the fixture's members, so tests read starts, kills and the
    // blocker's state from them.
    return BatchRun(mode, starter_, clock_, CodePage::Utf8(), &awake_, &taskbar_);
  }

  // written.mp4 has bytes and empty.mp4 has none; together with a missing.mp4 that is never made,
  // they give the three output states the evidence test tells apart.
  void SetUp() override {
    written_ = folder_ / "written.mp4";
    std::ofstream(written_) << "output";
    std::ofstream(folder_ / "empty.mp4");
  }

  // Runs every row to its converter's end as `rows` says; returns what the run reports.
  RunEnding RunRows(BatchRun& run, const std::vector<Row>& rows) {
    // NextRow is asked with the same count each time and returns no row once all rows are done;
    // the blocker must be held while each converter runs.
    EXPECT_TRUE(run.Begin());
    const int count = static_cast<int>(rows.size());
    while (const auto row = run.NextRow(count)) {
      run.StartRow(*row);
      EXPECT_TRUE(awake_.holding);
      run.ConverterEnded(rows[*row].how, rows[*row].code, written_);
    }
    return run.Finish();
  }

  FakeStarter starter_;
  FixedClock clock_;
  FakeBlocker awake_;
  RecordingTaskbar taskbar_;
  ScratchFolder scratch_;
  // Initialized after scratch_ because members are built in declaration order; moving this above
  // scratch_ would read a ScratchFolder not yet built.
  const std::filesystem::path folder_ = scratch_.Path();
  std::filesystem::path written_;  // an output the converter wrote
};

TEST_F(BatchRunTest, VerdictsFailuresAndTheUnattendedExitStatus) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int failures;
    int exitStatus;
  };
  // In Unattended mode any failed row makes the exit status 1; a Killed end with no abort asked
  // for counts as a failure, and Finish asks only to close the window.
  const Case cases[] = {
      {"all converted", {{ConverterEnd::Exited, 0}, {ConverterEnd::Exited, 0}}, 0, 0},
      {"one exits 1", {{ConverterEnd::Exited, 1}, {ConverterEnd::Exited, 0}}, 1, 1},
      {"one crashed", {{ConverterEnd::Exited, 0}, {ConverterEnd::Crashed, 0}}, 1, 1},
      {"killed, but not by the abort", {{ConverterEnd::Killed, 0}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchRun run = MakeRun(BatchMode::Unattended);
    EXPECT_EQ(run.ExitStatus(), 1) << "nothing converted yet";
    const RunEnding ending = RunRows(run, c.rows);
    EXPECT_EQ(ending.failures, c.failures);
    EXPECT_EQ(ending.next, RunEnding::Next::Nothing);
    EXPECT_TRUE(ending.closeWindow);
    EXPECT_EQ(run.ExitStatus(), c.exitStatus);
    EXPECT_EQ(run.Verdicts().size(), c.rows.size());
    // Finish releases the blocker in every case.
    EXPECT_FALSE(awake_.holding);
  }
}

// A converter that exited with status 0 converted its file only when the file is there,
// is not empty, and the converter printed none of its fatal write errors.
TEST_F(BatchRunTest, SuccessNeedsEvidence) {
  struct Case {
    const char* name;
    const char* output;
    const char* printed;
    ConversionEvidence evidence;
  };
  // The disk-full case has a nonempty file and status 0, yet its printed write error alone fails
  // the row.
  const Case cases[] = {
      {"written", "written.mp4", "frame=1 time=00:00:01.00", ConversionEvidence::Converted},
      {"no output", "missing.mp4", "", ConversionEvidence::OutputMissing},
      {"empty output", "empty.mp4", "", ConversionEvidence::OutputEmpty},
      {"disk full at the trailer", "written.mp4",
       "Error writing trailer of /o/written.mp4: No space left on device",
       ConversionEvidence::FatalMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchRun run = MakeRun(BatchMode::Unattended);
    ASSERT_TRUE(run.Begin());
    run.StartRow(*run.NextRow(1));
    // Delivered before ConverterEnded, so the printed line is weighed together with this row.
    run.OutputDelivered(c.printed);
    const RowVerdict verdict = run.ConverterEnded(ConverterEnd::Exited, 0, folder_ / c.output);
    EXPECT_EQ(run.LastEvidence(), c.evidence);
    const bool converted = c.evidence == ConversionEvidence::Converted;
    EXPECT_EQ(verdict, converted ? RowVerdict::Converted : RowVerdict::Failed);
    EXPECT_EQ(run.Finish().failures, converted ? 0 : 1);
    EXPECT_EQ(run.ExitStatus(), converted ? 0 : 1);
  }
}

// The fatal message of one file does not follow the run to the next.
TEST_F(BatchRunTest, EachRowIsWeighedOnItsOwnOutput) {
  BatchRun run = MakeRun(BatchMode::Attended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(2));
  run.OutputDelivered("Error closing file /o/a.mp4: No space left on device");
  EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, 0, written_), RowVerdict::Failed);
  run.StartRow(*run.NextRow(2));
  // StartRow drops the fatal message of the row before, so the second row is judged Converted.
  EXPECT_EQ(run.FatalMessage(), "");
  EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, 0, written_), RowVerdict::Converted);
}

// Where the converter says why it stopped: its last line that is no progress line.
TEST_F(BatchRunTest, KeepsTheConvertersLastWord) {
  BatchRun run = MakeRun(BatchMode::Unattended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(2));
  run.OutputDelivered("/v/bad.avi: Invalid data found when processing input");
  // The empty, blank and progress lines are passed over, so the line kept is the error that came
  // before them.
  run.OutputDelivered("");
  run.OutputDelivered("frame=  1 fps=0.0 q=0.0 size=0kB time=00:00:00.00");
  run.OutputDelivered("   ");
  EXPECT_EQ(run.LastLine(), "/v/bad.avi: Invalid data found when processing input");
  run.ConverterEnded(ConverterEnd::Exited, 1, written_);
  run.StartRow(*run.NextRow(2));
  EXPECT_EQ(run.LastLine(), "") << "the next row starts afresh";
}

// A converter that never ends its line is read in lines of the bound, as a console would
// wrap it: its last word is still found, and what is kept of it stays that short.
TEST_F(BatchRunTest, AnEndlessLineIsReadInBoundedLines) {
  BatchRun run = MakeRun(BatchMode::Unattended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(1));
  OutputLineAssembler lines(
      [&run](const OutputDelivery& d) { run.OutputDelivered(d.text, d.unchanged_prefix); });
  const std::string message = "Error writing trailer of /o/a.mp4: No space left on device";
  // With no line end anywhere, the text comes out as three lines of the bound and a last line of
  // 100 x's plus the message, which is why LastLine is that last line.
  lines.FeedAvailable(std::string(3 * kMaxLineBytes + 100, 'x') + message);
  lines.Finish();
  // Only the matched start of the error is kept as the fatal message, not the whole line.
  EXPECT_EQ(run.FatalMessage(), "Error writing trailer");
  EXPECT_EQ(run.LastLine(), std::string(100, 'x') + message);
  EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, 0, written_), RowVerdict::Failed);
}

TEST_F(BatchRunTest, AttendedRunEndsWithTheEndActionAndNeverFailsTheProcess) {
  BatchRun run = MakeRun(BatchMode::Attended);
  const RunEnding ending = RunRows(run, {{ConverterEnd::Exited, 1}, {ConverterEnd::Exited, 0}});
  EXPECT_EQ(ending.next, RunEnding::Next::EndAction);
  EXPECT_EQ(ending.failures, 1);
  EXPECT_FALSE(ending.closeWindow);
  // An Attended run reports failures through the end action; its exit status stays 0.
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_EQ(run.Verdicts()[0], RowVerdict::Failed);
  EXPECT_EQ(run.Verdicts()[1], RowVerdict::Converted);
}

TEST_F(BatchRunTest, RowsAddedDuringTheRunJoinIt) {
  BatchRun run = MakeRun(BatchMode::Attended);
  ASSERT_TRUE(run.Begin());
  int rows = 1;
  // NextRow reads the count passed each time, so rows added mid-run are reached: rows goes 1, 2, 3
  // and rows 0, 1 and 2 start.
  while (const auto row = run.NextRow(rows)) {
    run.StartRow(*row);
    if (rows < 3) ++rows;  // a file dropped while the converter runs
    run.ConverterEnded(ConverterEnd::Exited, 0, written_);
  }
  EXPECT_EQ(starter_.started, (std::vector<int>{0, 1, 2}));
}

TEST_F(BatchRunTest, AbortKillsStopsAndIsNotAFailure) {
  for (const BatchMode mode : {BatchMode::Attended, BatchMode::Unattended}) {
    // A new starter for each mode, so kills and starts count from zero.
    starter_ = FakeStarter();
    BatchRun run = MakeRun(mode);
    ASSERT_TRUE(run.Begin());
    run.StartRow(*run.NextRow(3));
    run.ConverterEnded(ConverterEnd::Exited, 0, written_);
    run.StartRow(*run.NextRow(3));
    // Abort kills the converter under way and marks the run as stopping; that row's verdict is
    // Aborted and counts as no failure.
    EXPECT_TRUE(run.Abort());
    EXPECT_EQ(starter_.kills, 1);
    EXPECT_TRUE(run.Stopping());
    EXPECT_FALSE(run.NextRow(3)) << "the third row must not start";
    const RunEnding ending = run.Finish();
    // The killed converter's end may come after the run is over; it changes nothing.
    EXPECT_EQ(run.ConverterEnded(ConverterEnd::Killed, 9, written_), RowVerdict::Aborted);
    EXPECT_EQ(ending.failures, 0);
    EXPECT_EQ(run.Verdicts()[1], RowVerdict::Aborted);
    EXPECT_EQ(starter_.started, (std::vector<int>{0, 1}));
    // The mode alone sets how an abort ends: Attended shows the abort message with status 0,
    // Unattended asks for nothing and exits with 1.
    if (mode == BatchMode::Attended) {
      EXPECT_EQ(ending.next, RunEnding::Next::AbortMessage);
      EXPECT_EQ(run.ExitStatus(), 0);
    } else {
      EXPECT_EQ(ending.next, RunEnding::Next::Nothing);
      EXPECT_EQ(run.ExitStatus(), 1);
    }
  }
}

TEST_F(BatchRunTest, AbortWithoutARunningConverterDoesNothing) {
  BatchRun run = MakeRun(BatchMode::Attended);
  EXPECT_FALSE(run.Abort()) << "no run";
  ASSERT_TRUE(run.Begin());
  EXPECT_FALSE(run.Abort()) << "between two rows";
  // Abort returns false whenever no converter is running, even inside a run, and kills nothing.
  EXPECT_EQ(starter_.kills, 0);
  EXPECT_FALSE(run.Stopping());
}

TEST_F(BatchRunTest, OneRunAtATime) {
  BatchRun run = MakeRun(BatchMode::Attended);
  ASSERT_TRUE(run.Begin());
  EXPECT_FALSE(run.Begin()) << "before the first row";
  run.StartRow(*run.NextRow(2));
  EXPECT_FALSE(run.Begin()) << "while converting";
  run.ConverterEnded(ConverterEnd::Exited, 0, written_);
  EXPECT_FALSE(run.Begin()) << "between two rows";
  // Begin calls that were refused do not take the blocker again.
  EXPECT_EQ(awake_.holds, 1);
  run.Finish();
  EXPECT_TRUE(run.Begin()) << "after the end";
}

TEST_F(BatchRunTest, QuitDuringARowKillsAndEndsWithoutAnything) {
  for (const BatchMode mode : {BatchMode::Attended, BatchMode::Unattended}) {
    starter_ = FakeStarter();
    BatchRun run = MakeRun(mode);
    ASSERT_TRUE(run.Begin());
    run.StartRow(*run.NextRow(2));
    // Quit kills the running converter as Abort does, but Finish then asks for neither a message
    // nor the end action and closes the window.
    run.QuitRequested();
    EXPECT_EQ(starter_.kills, 1);
    EXPECT_TRUE(run.Stopping());
    EXPECT_FALSE(run.NextRow(2));
    const RunEnding ending = run.Finish();
    EXPECT_EQ(ending.next, RunEnding::Next::Nothing) << "no abort message, no end action";
    EXPECT_TRUE(ending.closeWindow);
    EXPECT_EQ(ending.failures, 0);
    EXPECT_EQ(run.ExitStatus(), mode == BatchMode::Unattended ? 1 : 0);
    EXPECT_FALSE(run.Begin()) << "no run starts once the program is quitting";
    EXPECT_FALSE(awake_.holding);
  }
}

TEST_F(BatchRunTest, QuitWhileIdleKillsNothingAndRefusesTheNextRun) {
  BatchRun run = MakeRun(BatchMode::Unattended);
  run.QuitRequested();
  EXPECT_EQ(starter_.kills, 0);
  EXPECT_FALSE(run.Begin());
  // The exit status stays 1, as no run has converted anything.
  EXPECT_EQ(run.ExitStatus(), 1);
  EXPECT_FALSE(awake_.holding);
}

TEST_F(BatchRunTest, CloseIsHeldUntilTheEndOfTheRun) {
  BatchRun run = MakeRun(BatchMode::Attended);
  EXPECT_FALSE(run.HoldClose()) << "nothing to wait for";
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(1));
  // True while a run is under way: the close is put off, and Finish later reports closeWindow.
  EXPECT_TRUE(run.HoldClose());
  run.ConverterEnded(ConverterEnd::Exited, 0, written_);
  const RunEnding ending = run.Finish();
  EXPECT_EQ(ending.next, RunEnding::Next::EndAction) << "the run goes through its end";
  EXPECT_TRUE(ending.closeWindow);
}

TEST_F(BatchRunTest, StartFailureEndsTheRunAndReleasesTheComputer) {
  starter_.failStartAt = 1;
  BatchRun run = MakeRun(BatchMode::Unattended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(3));
  run.ConverterEnded(ConverterEnd::Exited, 0, written_);
  // The starter's exception passes out of StartRow, and the run treats that row as its last.
  EXPECT_THROW(run.StartRow(*run.NextRow(3)), std::runtime_error);
  EXPECT_FALSE(run.ConverterRunning());
  EXPECT_FALSE(run.NextRow(3)) << "no row after the one that could not start";
  EXPECT_TRUE(run.HoldClose()) << "a close asked for now waits for the end";
  const RunEnding ending = run.Finish();
  EXPECT_EQ(ending.next, RunEnding::Next::StartFailure);
  EXPECT_TRUE(ending.closeWindow) << "the held close is not dropped";
  EXPECT_FALSE(run.UnderWay());
  EXPECT_FALSE(awake_.holding);
  EXPECT_EQ(run.ExitStatus(), 1);
  EXPECT_TRUE(run.Begin()) << "the user may try again";
}

TEST_F(BatchRunTest, DestroyedMidRunReleasesTheComputer) {
  {
    BatchRun run = MakeRun(BatchMode::Attended);
    ASSERT_TRUE(run.Begin());
    EXPECT_TRUE(awake_.holding);
  }
  // The destructor releases the blocker even though Finish was never called.
  EXPECT_FALSE(awake_.holding);
}

TEST_F(BatchRunTest, ProgressReckonsWithTheInjectedClock) {
  BatchRun run = MakeRun(BatchMode::Attended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(1));
  // The duration is 100 s and the Duration line comes at 5000; 50 s done at 5065 shows 65 s
  // elapsed, 50 percent and a bar of 50, so elapsed counts from 5000 and not from the row's start
  // at 1000.
  clock_.now = 5000;
  run.OutputDelivered("  Duration: 00:01:40.00, start: 0.000000, bitrate: 1 kb/s");
  clock_.now = 5065;
  const ProgressDisplay shown = run.OutputDelivered("frame=1 time=00:00:50.00 bitrate=1");
  ASSERT_TRUE(shown.elapsed && shown.percent && shown.remaining && shown.bar);
  EXPECT_EQ(*shown.elapsed, "00:01:05");
  EXPECT_EQ(*shown.percent, "50");
  EXPECT_EQ(*shown.bar, 50);
}

// The task-bar entry follows the rows and the converter's progress, and loses the progress
// however the run ends.
TEST_F(BatchRunTest, TaskbarFollowsTheRunAndClearsHoweverItEnds) {
  using Told = std::vector<std::optional<double>>;
  enum class Ending { Finished, Aborted, StartFailed, Quit, Destroyed };
  struct Case {
    const char* name;
    Ending ending;
    Told told;
  };
  // Each row has 10 s: half of row 0 is 0.25, its end is 0.5, half of row 1 is 0.75, and the
  // finish is 1.0; every ending closes with the clear, and the endings before row 1 is done stop
  // at 0.75 or 0.5.
  const Case cases[] = {
      {"finished", Ending::Finished, {0.0, 0.25, 0.5, 0.75, 1.0, std::nullopt}},
      {"aborted", Ending::Aborted, {0.0, 0.25, 0.5, 0.75, std::nullopt}},
      {"start failed", Ending::StartFailed, {0.0, 0.25, 0.5, std::nullopt}},
      {"quit", Ending::Quit, {0.0, 0.25, 0.5, 0.75, std::nullopt}},
      {"destroyed", Ending::Destroyed, {0.0, 0.25, 0.5, 0.75, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    starter_ = FakeStarter();
    taskbar_.told.clear();
    {
      BatchRun run = MakeRun(BatchMode::Attended);
      const auto drive = [&] {
        ASSERT_TRUE(run.Begin());
        run.StartRow(*run.NextRow(2));
        run.OutputDelivered("  Duration: 00:00:10.00, start: 0.000000, bitrate: 1 kb/s");
        run.OutputDelivered("frame=1 time=00:00:05.00 bitrate=1");
        run.OutputDelivered("frame=2 time=00:00:10.00 bitrate=1");
        run.ConverterEnded(ConverterEnd::Exited, 0, written_);
        // Set only after row 0 has ended, so it is row 1 that fails to start.
        if (c.ending == Ending::StartFailed) starter_.failStartAt = 1;
        const std::optional<int> second = run.NextRow(2);
        ASSERT_TRUE(second);
        if (c.ending == Ending::StartFailed) {
          EXPECT_THROW(run.StartRow(*second), std::runtime_error);
          run.Finish();
          return;
        }
        run.StartRow(*second);
        run.OutputDelivered("frame=1 time=00:00:05.00 bitrate=1");
        switch (c.ending) {
          case Ending::Aborted:
            run.Abort();
            break;
          case Ending::Quit:
            run.QuitRequested();
            break;
          case Ending::Destroyed:
            // Returning leaves run to its destructor, which must send the clear.
            return;
          default:
            run.OutputDelivered("frame=2 time=00:00:10.00 bitrate=1");
            run.ConverterEnded(ConverterEnd::Exited, 0, written_);
        }
        EXPECT_FALSE(run.NextRow(2));
        run.Finish();
        // Output of a killed converter that comes in after the end shows nothing.
        run.OutputDelivered("frame=3 time=00:00:10.00 bitrate=1");
      };
      drive();
      // In the destroyed case the clear arrives only when run leaves its scope, so that list is
      // checked after the block.
      if (c.ending != Ending::Destroyed) {
        EXPECT_EQ(taskbar_.told, c.told);
      }
    }
    EXPECT_EQ(taskbar_.told, c.told);
  }
}

TEST(EndActionPlanTest, EachItemOfTheList) {
  struct Case {
    int index;
    int failures;
    std::string logFolder;
    EndActionPlan::Kind kind;
    std::string text;
    bool warning;
    PowerAction power;
    bool save;
  };
  using K = EndActionPlan::Kind;
  // Indexes 0 to 4 give a report, a quit and three countdowns, and any other index gives None.
  // Failures add a count line and the warning flag to the report, plus the log folder when one is
  // given. Only the countdown at index 2 saves the settings first.
  const Case cases[] = {
      {0, 0, "", K::Report, "処理が終了しました", false, PowerAction::PowerOff, false},
      {0, 2, "", K::Report, "処理が終了しました\n変換できなかったファイル: 2 個", true,
       PowerAction::PowerOff, false},
      // The logs say why, so a message about failures tells where they are; one about
      // success does not.
      {0, 1, "/home/u/ログ", K::Report,
       "処理が終了しました\n変換できなかったファイル: 1 個\n変換ログ: /home/u/ログ", true,
       PowerAction::PowerOff, false},
      {0, 0, "/home/u/ログ", K::Report, "処理が終了しました", false, PowerAction::PowerOff, false},
      {1, 0, "", K::Quit, "", false, PowerAction::PowerOff, false},
      {2, 0, "", K::Countdown, "シャットダウンします", false, PowerAction::PowerOff, true},
      {3, 1, "/l", K::Countdown, "スタンバイします", false, PowerAction::Suspend, false},
      {4, 0, "", K::Countdown, "休止します", false, PowerAction::Hibernate, false},
      {-1, 0, "", K::None, "", false, PowerAction::PowerOff, false},
      {5, 0, "", K::None, "", false, PowerAction::PowerOff, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", failures " << c.failures);
    const EndActionPlan plan = PlanEndAction(c.index, c.failures, c.logFolder);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.text, c.text);
    EXPECT_EQ(plan.warning, c.warning);
    // The power action is compared only for countdowns.
    if (plan.kind == K::Countdown) {
      EXPECT_EQ(plan.power, c.power);
    }
    EXPECT_EQ(plan.saveSettingsFirst, c.save);
  }
}

// A paused run stops its converter, lets the computer sleep, shows its progress paused and
// starts no row; resumed, it goes on where it was, the pause counting as no time spent.
TEST_F(BatchRunTest, APauseHoldsTheRunAndItsClocksUntilItIsResumed) {
  BatchRun run = MakeRun(BatchMode::Attended);
  EXPECT_FALSE(run.Pause());  // nothing to pause
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(2));
  // The duration is 100 s; 10 s are done, then 5 s pass before the pause and 3600 s while paused.
  run.OutputDelivered("  Duration: 00:01:40.00, start: 0.000000, bitrate: 1 kb/s\n");
  run.OutputDelivered("frame=1 time=00:00:10.00 bitrate=1\r");
  clock_.now += 5;

  ASSERT_TRUE(run.Pause());
  // A second Pause or Resume returns false and calls nothing again.
  EXPECT_FALSE(run.Pause());
  EXPECT_TRUE(run.Paused());
  EXPECT_EQ(starter_.pauses, std::vector<bool>{true});
  // Pausing releases the blocker, and Resume takes it again.
  EXPECT_FALSE(awake_.holding);
  EXPECT_EQ(taskbar_.pauses, std::vector<bool>{true});
  clock_.now += 3600;
  ASSERT_TRUE(run.Resume());
  EXPECT_FALSE(run.Resume());
  EXPECT_EQ(starter_.pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(awake_.holding);
  EXPECT_EQ(taskbar_.pauses, (std::vector<bool>{true, false}));
  // The hour paused is neither elapsed nor does it stretch the time left.
  const ProgressDisplay display = run.OutputDelivered("frame=2 time=00:00:20.00 bitrate=1\r");
  EXPECT_EQ(display.elapsed, "00:00:05");
  EXPECT_EQ(display.remaining, "00:00:20");
}

TEST_F(BatchRunTest, APausedRunStartsNoRowAndIsAbortedWithoutAConverter) {
  BatchRun run = MakeRun(BatchMode::Attended);
  ASSERT_TRUE(run.Begin());
  run.StartRow(*run.NextRow(3));
  ASSERT_TRUE(run.Pause());
  // The converter ended while paused (killed from outside): it still gets its verdict.
  EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, 0, written_), RowVerdict::Converted);
  // No row starts while paused, even after the converter has ended.
  EXPECT_EQ(run.NextRow(3), std::nullopt);
  // Abort during a pause stops the run and clears the pause; no kill is sent because no converter
  // is running.
  EXPECT_TRUE(run.Abort());
  EXPECT_FALSE(run.Paused());
  EXPECT_EQ(starter_.kills, 0);
  EXPECT_EQ(run.NextRow(3), std::nullopt);
  EXPECT_EQ(run.Finish().next, RunEnding::Next::AbortMessage);
  EXPECT_FALSE(awake_.holding);
}

TEST_F(BatchRunTest, StoppingAfterTheFileUnderWayEndsAsAnAbortWithoutKilling) {
  const struct {
    BatchMode mode;
    int stopAfter;  // the row during which the stop is asked
    int askedTimes;
    std::vector<int> started;
    RunEnding::Next next;
    int exitStatus;
  } cases[] = {
      {BatchMode::Attended, 0, 1, {0}, RunEnding::Next::AbortMessage, 0},
      // Asked twice: withdrawn, the run goes to its end and its end action.
      {BatchMode::Attended, 0, 2, {0, 1, 2}, RunEnding::Next::EndAction, 0},
      // Asked during the last file: nothing was left undone.
      {BatchMode::Attended, 2, 1, {0, 1, 2}, RunEnding::Next::EndAction, 0},
      {BatchMode::Unattended, 1, 1, {0, 1}, RunEnding::Next::Nothing, 1},
  };
  for (const auto& c : cases) {
    FakeStarter starter;
    BatchRun run(c.mode, starter, clock_, CodePage::Utf8(), &awake_, &taskbar_);
    EXPECT_FALSE(run.StopAfterCurrent());  // no run
    ASSERT_TRUE(run.Begin());
    while (const auto row = run.NextRow(3)) {
      run.StartRow(*row);
      if (*row == c.stopAfter)
        for (int i = 0; i < c.askedTimes; ++i) run.StopAfterCurrent();
      // The row under way runs to its end and is judged Converted; no kill is sent.
      EXPECT_EQ(run.ConverterEnded(ConverterEnd::Exited, 0, written_), RowVerdict::Converted);
    }
    const RunEnding ending = run.Finish();
    EXPECT_EQ(starter.started, c.started) << c.stopAfter << " " << c.askedTimes;
    EXPECT_EQ(starter.kills, 0);
    EXPECT_EQ(ending.next, c.next) << c.stopAfter << " " << c.askedTimes;
    EXPECT_EQ(run.ExitStatus(), c.exitStatus);
    // No stop request is left once the run has finished.
    EXPECT_FALSE(run.StoppingAfterCurrent());
  }
}

}  // namespace
}  // namespace morvex

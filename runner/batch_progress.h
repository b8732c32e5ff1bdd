#pragma once

namespace morvex {

class TaskbarProgress;

// How much of a batch is done: the rows done plus the share of the row under way, out of
// the rows listed, within 0..1; 0 without rows.
double BatchFraction(int done, double share, int rows);

// Keeps the program's task-bar entry up with a batch run. The entry hears of a change only
// when the value has moved by a hundredth or more, or when the progress appears or goes:
// a batch of ten thousand short files sends about a hundred updates, not one for every
// output line.
class BatchProgress {
public:
  // The smallest change worth showing.
  static constexpr double kStep = 0.01;

  // `entry` may be null: then nothing is shown.
  explicit BatchProgress(TaskbarProgress* entry);
  // Takes a progress still shown off the entry.
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  // A run begins: the entry shows nothing done. Rows outside a run show nothing.
  void Begin();
  // Row `row` (0-based, rows before it done) starts, the list holding `rows` rows now.
  void RowStarted(int row, int rows);
  // The row under way is `share` (0..1) done.
  void RowShare(double share);
  // The row under way is over, however it ended.
  void RowEnded();
  // The run is paused, or goes on again: the entry shows it where it can.
  void Paused(bool paused);
  // The run is over, however it ended: the progress goes from the entry.
  void End();

  bool Shown() const { return shown_; }

private:
  void Update();

  TaskbarProgress* entry_;
  bool running_ = false;
  int done_ = 0;
  int rows_ = 0;
  double share_ = 0;
  bool shown_ = false;
  double sent_ = 0;
};

}  // namespace morvex

#include "runner/batch_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/taskbar_progress.h"

namespace morvex {

namespace {

// Sums of hundredths are not exact in binary: a step that comes out a hair short is
// still a step.
constexpr double kSlack = 1e-9;

}  // namespace

double BatchFraction(int done, double share, int rows) {
  if (rows <= 0) return 0;
  const double part = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
  const double fraction = (std::clamp(done, 0, rows) + part) / rows;
  return std::clamp(fraction, 0.0, 1.0);
}

BatchProgress::BatchProgress(TaskbarProgress* entry) : entry_(entry) {}

BatchProgress::~BatchProgress() {
  End();
}

void BatchProgress::Begin() {
  running_ = true;
  done_ = 0;
  rows_ = 0;
  share_ = 0;
  shown_ = false;
  Update();
}

void BatchProgress::RowStarted(int row, int rows) {
  done_ = row;
  // A row is always one of the list's, whatever count came with it.
  rows_ = std::max(rows, row + 1);
  share_ = 0;
  Update();
}

void BatchProgress::RowShare(double share) {
  share_ = share;
  Update();
}

void BatchProgress::RowEnded() {
  done_ = std::min(done_ + 1, rows_);
  share_ = 0;
  Update();
}

void BatchProgress::Paused(bool paused) {
  if (entry_ != nullptr && shown_) entry_->ShowPaused(paused);
}

void BatchProgress::End() {
  running_ = false;
  if (!shown_) return;
  shown_ = false;
  if (entry_ != nullptr) entry_->Clear();
}

void BatchProgress::Update() {
  if (!running_) return;
  const double fraction = BatchFraction(done_, share_, rows_);
  if (shown_ && std::abs(fraction - sent_) + kSlack < kStep) return;
  shown_ = true;
  sent_ = fraction;
  if (entry_ != nullptr) entry_->Show(fraction);
}

}  // namespace morvex

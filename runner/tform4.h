#pragma once

#include <QDialog>

#include <chrono>

#include "runner/clock.h"

class QLabel;
class QPushButton;
class QTimer;

namespace morvex {

class GradientProgressBar;

// The countdown before the computer is shut down, suspended or hibernated. It is never
// modal and nothing waits for it: RunCountdown shows it and returns, a timer counts it down
// to its deadline, and `ended` tells how it ended. It appears without taking the keyboard
// from the window the user is typing in, so that no keystroke meant elsewhere confirms it.
class TForm4 : public QDialog {
  Q_OBJECT

public:
  // The values of ModalResult().
  enum Result : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

  static constexpr std::chrono::milliseconds kTick{250};

  // `tick` is the length of one of the 120 steps and `clock` what the deadline is measured
  // on; only tests change them.
  explicit TForm4(QWidget* parent = nullptr, std::chrono::milliseconds tick = kTick,
                  const MonotonicClock& clock = SystemMonotonicClock());

  // Shows the dialog and starts counting 30 seconds down; a countdown still under way ends
  // first, unconfirmed.
  void RunCountdown();
  bool Counting() const { return counting_; }
  // mrOk once a countdown was confirmed or ran out on time, mrCancel once it ended any
  // other way, mrNone before and while counting.
  int ModalResult() const { return modal_result_; }
  // A countdown under way ends at once, unconfirmed: the program is ending, or another run
  // begins.
  void StopCountdown();

  void Button1Click();
  void Button2Click();
  // Whatever rejects the dialog cancels the countdown.
  void reject() override;

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  GradientProgressBar* JvGradientProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

signals:
  // The countdown shows step `tick` (0 to 119) with its bar and seconds; a step may be shown
  // more than once, and steps the event loop had no time for are skipped.
  void ticked(int tick);
  // The countdown is over and the dialog hidden, once for each RunCountdown: `result` is
  // mrOk when it was confirmed or ran out on time, otherwise mrCancel.
  void ended(int result);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Tick();
  void Answer(Result result);

  std::chrono::milliseconds tick_;
  const MonotonicClock& clock_;
  QTimer* timer_ = nullptr;
  std::chrono::nanoseconds started_{};
  bool counting_ = false;
  int modal_result_ = mrNone;
};

}  // namespace morvex

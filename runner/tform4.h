#pragma once

#include <QDialog>

#include <chrono>

class QLabel;
class QPushButton;

namespace morvex {

class GradientProgressBar;

// The countdown before the computer is shut down, suspended or hibernated. It is never
// shown modally: whoever shows it runs the countdown and reads the result afterwards.
class TForm4 : public QDialog {
  Q_OBJECT

public:
  // The values of ModalResult().
  enum Result : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

  static constexpr int kTicks = 120;
  static constexpr std::chrono::milliseconds kTick{250};

  // `tick` is the length of one of the 120 steps; only tests shorten it.
  explicit TForm4(QWidget* parent = nullptr, std::chrono::milliseconds tick = kTick);

  // Counts 30 seconds down in the dialog, which must be visible already, while events go on
  // being handled. Returns with ModalResult() mrOk (confirmed or ran out) or mrCancel.
  void RunCountdown();
  int ModalResult() const { return modal_result_; }
  // The program is ending: a countdown under way ends at once, unconfirmed.
  void StopCountdown();

  void Button1Click();
  void Button2Click();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  GradientProgressBar* JvGradientProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

signals:
  // One step of the countdown is done, its bar and seconds shown (tick 0 to 119).
  void ticked(int tick);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Countdown;

  void Answer(Result result);

  std::chrono::milliseconds tick_;
  int modal_result_ = mrNone;
  Countdown* countdown_ = nullptr;  // the countdown under way, the innermost if nested
};

}  // namespace morvex

/*
 * Tests the countdown dialog TForm4: its controls and layout, a countdown left to run out, answers
 * by click or key that end it early, a fresh start on every run, and a close box that only hides.
 * Each test function gets a new dialog from init, ticking every millisecond, and loses it in
 * cleanup. Run connects to the ticked signal and records in steps_, for each tick, the tick
 * number, the seconds label and the bar value. The optional `during` callback lets a test act from
 * inside the running countdown, either directly or through the event loop with a zero-delay timer.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

#include "runner/gradient_progress_bar.h"
#include "runner/tform4.h"

using namespace morvex;

namespace {

// One record per tick: the tick number, the text of Label3 as it stood then, and the progress
// bar's value.
struct Step {
  int tick;
  QString seconds;
  int bar;
};

// The four ways a test answers the dialog; answers_data pairs each one with the modal result it
// must give.
enum class Answer { ClickRun, ClickCancel, Enter, Escape };

}  // namespace

// Lets Answer be a column of QTest data, which QFETCH reads back in answers.
Q_DECLARE_METATYPE(Answer)

class TForm4Test : public QObject {
  Q_OBJECT

private:
  // Made anew in init and destroyed in cleanup, so no modal result or bar value carries over from
  // one test function to the next.
  std::unique_ptr<TForm4> form_;
  QList<Step> steps_;

  // Shows the dialog and runs a countdown; `during` is called after each tick.
  void Run(const std::function<void(int)>& during = {}) {
    steps_.clear();
    // The lambda holds references into Run's frame, so the connection is removed before Run
    // returns.
    const auto connection = connect(form_.get(), &TForm4::ticked, this, [&](int tick) {
      steps_.append({tick, form_->Label3->text(), form_->JvGradientProgressBar1->value()});
      if (during) during(tick);
    });
    form_->show();
    // The tests read steps_ as soon as RunCountdown returns, so the countdown ends inside this
    // call; the `during` callbacks run within it.
    form_->RunCountdown();
    disconnect(connection);
  }

  // What the key goes to: the control that has the focus in the dialog.
  QWidget* KeyTarget() const {
    QWidget* focus = form_->focusWidget();
    return focus != nullptr ? focus : form_.get();
  }

private slots:
  void init() {
    // Ticks of a millisecond: the sequence is the same, the test does not wait 30 seconds.
    form_ = std::make_unique<TForm4>(nullptr, std::chrono::milliseconds(1));
  }

  void cleanup() { form_.reset(); }

  // Checks texts and layout before any countdown, then after show that the frame is centred on its
  // screen and that the run button has the focus, which is where Enter goes in answers.
  void showsItsControls() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("morvex ver.2.1 "));
    QCOMPARE(form_->size(), QSize(425, 98));
    QVERIFY(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(form_->Label2->text(), QStringLiteral("残り"));
    QCOMPARE(form_->Label3->text(), QStringLiteral("30"));
    QCOMPARE(form_->Label4->text(), QStringLiteral("秒"));
    QCOMPARE(form_->Button1->text(), QStringLiteral("キャンセル"));
    QCOMPARE(form_->Button2->text(), QStringLiteral("即実行"));
    QVERIFY(form_->Button2->isDefault());
    QVERIFY(form_->Label1->font().bold());
    QCOMPARE(form_->Label1->font().pixelSize(), 21);
    QCOMPARE(form_->JvGradientProgressBar1->maximum(), 120);
    QCOMPARE(form_->Image1->geometry(), QRect(8, 8, 64, 64));
    QVERIFY(!form_->Image1->pixmap().isNull());
    QCOMPARE(form_->ModalResult(), int{TForm4::mrNone});

    form_->show();
    QCOMPARE(form_->frameGeometry().center(), form_->screen()->geometry().center());
    QCOMPARE(form_->focusWidget(), form_->Button2);
  }

  void runningOutCountsThirtyToOneAndConfirms() {
    Run();
    QCOMPARE(form_->ModalResult(), int{TForm4::mrOk});
    // Four ticks a second over 30 seconds give ticks 0 to 119; the last records 116 = 4 × 29, so
    // the bar's maximum of 120 is never shown.
    QCOMPARE(steps_.size(), 120);
    QCOMPARE(steps_.constFirst().seconds, QStringLiteral("30"));
    QCOMPARE(steps_.constFirst().bar, 0);
    QCOMPARE(steps_.constLast().tick, 119);
    QCOMPARE(steps_.constLast().seconds, QStringLiteral("1"));
    QCOMPARE(steps_.constLast().bar, 116);

    // Every second shows once, a second a step of four on the bar, never 0 and never full.
    QStringList seconds;
    QList<int> bars;
    for (const Step& step : steps_) {
      // Consecutive equal values are folded, so a label or bar value held over its four ticks
      // counts once: 30 labels from "30" to "1" and 30 bar values 0, 4, …, 116.
      if (seconds.isEmpty() || seconds.constLast() != step.seconds) seconds << step.seconds;
      if (bars.isEmpty() || bars.constLast() != step.bar) bars << step.bar;
    }
    QStringList expectedSeconds;
    QList<int> expectedBars;
    for (int second = 30; second >= 1; --second) expectedSeconds << QString::number(second);
    for (int bar = 0; bar <= 116; bar += 4) expectedBars << bar;
    QCOMPARE(seconds, expectedSeconds);
    QCOMPARE(bars, expectedBars);
    QVERIFY(form_->isVisible());  // hiding is the caller's part
  }

  void answers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("即実行 clicked") << Answer::ClickRun << int{TForm4::mrOk};
    QTest::newRow("キャンセル clicked") << Answer::ClickCancel << int{TForm4::mrCancel};
    QTest::newRow("Enter") << Answer::Enter << int{TForm4::mrOk};
    QTest::newRow("Esc") << Answer::Escape << int{TForm4::mrCancel};
  }

  void answers() {
    QFETCH(Answer, answer);
    QFETCH(int, result);
    // Tick 9 falls in the third second (ticks 8 to 11 show "28"), so the last label is "28" even
    // when tick 10 fires with the answer.
    constexpr int kAnswerAfter = 9;
    Run([&](int tick) {
      if (tick != kAnswerAfter) return;
      // Arrives between two ticks, as the user's input would.
      QTimer::singleShot(0, form_.get(), [&] {
        switch (answer) {
          case Answer::ClickRun:
            QTest::mouseClick(form_->Button2, Qt::LeftButton);
            break;
          case Answer::ClickCancel:
            QTest::mouseClick(form_->Button1, Qt::LeftButton);
            break;
          case Answer::Enter:
            QTest::keyClick(KeyTarget(), Qt::Key_Return);
            break;
          case Answer::Escape:
            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
            break;
        }
      });
    });
    QCOMPARE(form_->ModalResult(), result);
    // Within one tick: the one that may have come due together with the answer, no more.
    QVERIFY(steps_.constLast().tick <= kAnswerAfter + 1);
    QCOMPARE(steps_.constLast().seconds, QStringLiteral("28"));
    QVERIFY(form_->isVisible());
  }

  void everyCountdownStartsAfresh() {
    Run([&](int tick) {
      // The click is made inside the tick-20 handler, so the bar keeps that tick's value: 20 / 4 =
      // 5 seconds gone, 5 × 4 = 20.
      if (tick == 20) form_->Button1->click();
    });
    QCOMPARE(form_->ModalResult(), int{TForm4::mrCancel});
    QCOMPARE(form_->JvGradientProgressBar1->value(), 20);

    // The earlier answer does not end the next countdown.
    Run();
    QCOMPARE(steps_.size(), 120);
    QCOMPARE(steps_.constFirst().bar, 0);
    QCOMPARE(form_->ModalResult(), int{TForm4::mrOk});
  }

  void closeBoxOnlyHidesAndTheCountdownRunsOut() {
    Run([&](int tick) {
      if (tick != 6) return;
      // Closing through the event loop hides the dialog and leaves mrNone; the countdown still
      // runs to its last tick and ends with mrOk.
      QTimer::singleShot(0, form_.get(), [&] {
        form_->close();
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->ModalResult(), int{TForm4::mrNone});
      });
    });
    QVERIFY(!form_->isVisible());
    QCOMPARE(steps_.size(), 120);
    QCOMPARE(form_->ModalResult(), int{TForm4::mrOk});
  }
};

QTEST_MAIN(TForm4Test)
#include "tform4_test.moc"

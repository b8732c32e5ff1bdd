#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>

#include "runner/clock.h"
#include "runner/gradient_progress_bar.h"
#include "runner/tform4.h"
#include "stepped_clock.h"

using namespace morvex;
using namespace std::chrono_literals;

namespace {

struct Step {
  int tick;
  QString seconds;
  int bar;
};

enum class Answer { ClickRun, ClickCancel, Enter, Escape, CloseBox, WindowSystemClose };

// Ticks of a millisecond: the countdown's sequence, without waiting 30 seconds.
constexpr std::chrono::milliseconds kTick{1};

}  // namespace

Q_DECLARE_METATYPE(Answer)

class TForm4Test : public QObject {
  Q_OBJECT

private:
  SteppedClock clock_;
  std::unique_ptr<TForm4> form_;
  std::unique_ptr<QSignalSpy> ended_;
  QList<Step> steps_;
  std::function<void(int)> during_;  // called at each step shown
  bool stepClock_ = true;            // a tick of time passes after each step shown

  // Starts a countdown and waits for its end; `during` is called at each step shown.
  void Run(const std::function<void(int)>& during = {}) {
    during_ = during;
    const qsizetype before = ended_->count();
    form_->RunCountdown();
    QVERIFY(WaitForEnds(before + 1));
  }

  // Handles events until the countdown has ended `count` times in all. (QTRY_ waits sleep
  // between rounds of events, which would stretch each tick.)
  bool WaitForEnds(qsizetype count) {
    while (ended_->count() < count) {
      if (!ended_->wait(5000)) return false;
    }
    return ended_->count() == count;
  }

  int LastResult() const { return ended_->constLast().at(0).toInt(); }

  // What the key goes to: the control that has the focus in the dialog.
  QWidget* KeyTarget() const {
    QWidget* focus = form_->focusWidget();
    return focus != nullptr ? focus : form_.get();
  }

  // Nothing more happens: no step, no second end.
  void ExpectStillOver() {
    const qsizetype steps = steps_.size();
    const qsizetype ends = ended_->count();
    QTest::qWait(30);
    QCOMPARE(steps_.size(), steps);
    QCOMPARE(ended_->count(), ends);
    QVERIFY(!form_->Counting());
    QVERIFY(!form_->isVisible());
  }

private slots:
  void init() {
    clock_.now = 5h;
    steps_.clear();
    during_ = {};
    stepClock_ = true;
    form_ = std::make_unique<TForm4>(nullptr, kTick, clock_);
    ended_ = std::make_unique<QSignalSpy>(form_.get(), &TForm4::ended);
    connect(form_.get(), &TForm4::ticked, this, [this](int tick) {
      steps_.append({tick, form_->Label3->text(), form_->JvGradientProgressBar1->value()});
      if (stepClock_) clock_.now += kTick;
      if (during_) during_(tick);
    });
  }

  void cleanup() {
    ended_.reset();
    form_.reset();
  }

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
    QCOMPARE(LastResult(), int{TForm4::mrOk});
    QCOMPARE(form_->ModalResult(), int{TForm4::mrOk});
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
      if (seconds.isEmpty() || seconds.constLast() != step.seconds) seconds << step.seconds;
      if (bars.isEmpty() || bars.constLast() != step.bar) bars << step.bar;
    }
    QStringList expectedSeconds;
    QList<int> expectedBars;
    for (int second = 30; second >= 1; --second) expectedSeconds << QString::number(second);
    for (int bar = 0; bar <= 116; bar += 4) expectedBars << bar;
    QCOMPARE(seconds, expectedSeconds);
    QCOMPARE(bars, expectedBars);
    ExpectStillOver();
  }

  // The system's own clock, unstepped: the countdown runs out by itself, once.
  void runsOutOnTheSystemClock() {
    TForm4 form(nullptr, kTick);
    QSignalSpy ended(&form, &TForm4::ended);
    QSignalSpy ticked(&form, &TForm4::ticked);
    form.RunCountdown();
    QVERIFY(form.isVisible());
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.constFirst().at(0).toInt(), int{TForm4::mrOk});
    QVERIFY(!form.isVisible());
    // Steps the loop had no time for are skipped, never shown out of turn.
    QVERIFY(ticked.count() >= 1);
    int last = 0;
    for (const QList<QVariant>& step : ticked) {
      QVERIFY(step.at(0).toInt() >= last);
      last = step.at(0).toInt();
    }
    QVERIFY(last <= 119);
  }

  void answers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("即実行 clicked") << Answer::ClickRun << int{TForm4::mrOk};
    QTest::newRow("キャンセル clicked") << Answer::ClickCancel << int{TForm4::mrCancel};
    QTest::newRow("Enter") << Answer::Enter << int{TForm4::mrOk};
    QTest::newRow("Esc") << Answer::Escape << int{TForm4::mrCancel};
    QTest::newRow("close box") << Answer::CloseBox << int{TForm4::mrCancel};
    QTest::newRow("Alt+F4") << Answer::WindowSystemClose << int{TForm4::mrCancel};
  }

  void answers() {
    QFETCH(Answer, answer);
    QFETCH(int, result);
    constexpr int kAnswerAt = 9;
    Run([&](int tick) {
      if (tick != kAnswerAt) return;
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
          case Answer::CloseBox:
            form_->close();
            break;
          case Answer::WindowSystemClose:
            // What the window manager sends for the close box or Alt+F4.
            form_->windowHandle()->close();
            break;
        }
      });
    });
    QCOMPARE(LastResult(), result);
    QCOMPARE(form_->ModalResult(), result);
    QCOMPARE(steps_.constLast().tick, kAnswerAt);
    QCOMPARE(steps_.constLast().seconds, QStringLiteral("28"));
    ExpectStillOver();
  }

  void everyCountdownStartsAfresh() {
    Run([&](int tick) {
      if (tick == 20) form_->Button1->click();
    });
    QCOMPARE(LastResult(), int{TForm4::mrCancel});
    QCOMPARE(form_->JvGradientProgressBar1->value(), 20);

    // The earlier answer does not end the next countdown.
    steps_.clear();
    Run();
    QCOMPARE(steps_.size(), 120);
    QCOMPARE(steps_.constFirst().bar, 0);
    QCOMPARE(steps_.constFirst().seconds, QStringLiteral("30"));
    QCOMPARE(LastResult(), int{TForm4::mrOk});
    QCOMPARE(ended_->count(), 2);
  }

  // What is shown is the time left, however few timer events came through meanwhile.
  void showsTheTimeLeftNotTheEventsCounted() {
    stepClock_ = false;
    form_->RunCountdown();
    QCOMPARE(form_->Label3->text(), QStringLiteral("30"));
    // The loop stood still for 15 seconds and a quarter.
    clock_.now += 61 * kTick;
    QTRY_VERIFY(!steps_.isEmpty() && steps_.constLast().tick == 61);
    QCOMPARE(form_->Label3->text(), QStringLiteral("15"));
    QCOMPARE(form_->JvGradientProgressBar1->value(), 60);
    QVERIFY(form_->Counting());
    clock_.now += 58 * kTick;
    QTRY_VERIFY(steps_.constLast().tick == 119);
    QCOMPARE(form_->Label3->text(), QStringLiteral("1"));
    QCOMPARE(ended_->count(), 0);
    clock_.now += kTick;
    QTRY_COMPARE(ended_->count(), 1);
    QCOMPARE(LastResult(), int{TForm4::mrOk});
  }

  // A countdown that could not look at the time until well after its deadline (its loop
  // held, the computer asleep) does not act then: nobody saw it run out.
  void actsOnTimeOrNotAtAll_data() {
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("result");
    QTest::newRow("just due") << 0 << int{TForm4::mrOk};
    QTest::newRow("a second late") << 1000 << int{TForm4::mrOk};
    QTest::newRow("two seconds late") << 2000 << int{TForm4::mrCancel};
    QTest::newRow("a night late") << 9 * 3600 * 1000 << int{TForm4::mrCancel};
  }

  void actsOnTimeOrNotAtAll() {
    QFETCH(int, lateMs);
    QFETCH(int, result);
    Run([&](int tick) {
      // At second 20 the event loop stops until the deadline has passed by this much.
      if (tick == 40) clock_.now += (120 - 41) * kTick + std::chrono::milliseconds(lateMs);
    });
    QCOMPARE(LastResult(), result);
    QCOMPARE(steps_.constLast().tick, 40);
    ExpectStillOver();
  }

  // A modal window opened during the countdown runs its own loop: the countdown goes on in
  // it, shows every second and ends on time, while the window is still open.
  void aModalWindowHoldsNothing() {
    QPointer<QMessageBox> box;
    bool closed = false;
    int stepsWhileOpen = 0;
    int endedWhileOpen = 0;
    connect(form_.get(), &TForm4::ended, this, [&] {
      if (box == nullptr || !box->isVisible()) return;
      ++endedWhileOpen;
      // Closed a while after the countdown ended, so that any late step would show.
      QTimer::singleShot(20, box, [&] { box->accept(); });
    });
    during_ = [&](int tick) {
      if (box != nullptr && box->isVisible()) ++stepsWhileOpen;
      if (tick != 10) return;
      QTimer::singleShot(0, this, [&] {
        QMessageBox modal(QMessageBox::Information, QStringLiteral("情報"), QStringLiteral("..."));
        box = &modal;
        modal.exec();
        box = nullptr;
        closed = true;
      });
    };
    form_->RunCountdown();
    QTRY_VERIFY(closed);
    QCOMPARE(ended_->count(), 1);
    QCOMPARE(LastResult(), int{TForm4::mrOk});
    QCOMPARE(endedWhileOpen, 1);
    QVERIFY2(stepsWhileOpen >= 100, qPrintable(QString::number(stepsWhileOpen)));
    QCOMPARE(steps_.constLast().seconds, QStringLiteral("1"));
    ExpectStillOver();
  }

  void stoppingCancelsOnce() {
    Run([&](int tick) {
      if (tick == 5) form_->StopCountdown();
    });
    QCOMPARE(LastResult(), int{TForm4::mrCancel});
    form_->StopCountdown();  // nothing under way: nothing to end
    ExpectStillOver();
    QCOMPARE(ended_->count(), 1);
  }

  // A countdown started while one is shown replaces it; the first ends unconfirmed.
  void aNewCountdownEndsTheOldOne() {
    stepClock_ = false;
    form_->RunCountdown();
    clock_.now += 50 * kTick;
    QTRY_VERIFY(!steps_.isEmpty() && steps_.constLast().tick == 50);
    stepClock_ = true;
    form_->RunCountdown();
    QVERIFY(WaitForEnds(2));
    QCOMPARE(ended_->at(0).at(0).toInt(), int{TForm4::mrCancel});
    QCOMPARE(ended_->at(1).at(0).toInt(), int{TForm4::mrOk});
  }

  // Shown while the user types in another window, the countdown leaves the keyboard there.
  void appearsWithoutTakingTheKeyboard() {
    QVERIFY(form_->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!form_->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QWidget other;
    other.setWindowTitle(QStringLiteral("elsewhere"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    stepClock_ = false;
    form_->RunCountdown();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTest::qWait(20);
    // The offscreen platform activates every window it shows, whatever it is asked; on a
    // real display (QT_QPA_PLATFORM=xcb under a window manager) this is where it shows.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
      QCOMPARE(QApplication::activeWindow(), &other);
    }
    QVERIFY(form_->Counting());

    // Clicked by the user, it takes the keys: Esc cancels.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    QCOMPARE(ended_->count(), 1);
    QCOMPARE(LastResult(), int{TForm4::mrCancel});
  }
};

QTEST_MAIN(TForm4Test)
#include "tform4_test.moc"

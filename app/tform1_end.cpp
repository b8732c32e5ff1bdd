/*
 * After a run ends, turns the end-action list (ComboBox3), the failure count and the log folder
 * into a plan: nothing, a message, quitting with a beep, or a countdown in the TForm4 window. The
 * countdown's plan is kept in countdown_plan_ until the window reports its result to
 * CountdownEnded. Only an OK result there saves settings if the plan asks, then asks the power
 * service to act. A refusal comes back through a callback and is reported on stderr and in an
 * error box, on the window's own thread.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include <cstdio>

#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/power_requests.h"
#include "runner/end_action.h"
#include "runner/tform4.h"

namespace morvex {

void TForm1::AttachCountdown(TForm4* form4) {
  // The old window's ended signal is disconnected first, so a replaced countdown window can no
  // longer reach CountdownEnded.
  if (form4_ != nullptr) disconnect(form4_, &TForm4::ended, this, &TForm1::CountdownEnded);
  form4_ = form4;
  if (form4_ != nullptr) connect(form4_, &TForm4::ended, this, &TForm1::CountdownEnded);
}

void TForm1::PerformEndAction(int failures) {
  const EndActionPlan plan =
      PlanEndAction(ComboBox3->currentIndex(), failures, run_->LogFolderForMessage());
  switch (plan.kind) {
    case EndActionPlan::Kind::None:
      return;
    case EndActionPlan::Kind::Report:
      dialogs_.ShowMessage(this, QString::fromStdString(plan.text), QStringLiteral("情報"),
                           plan.warning ? MessageIcon::Warning : MessageIcon::Information);
      return;
    case EndActionPlan::Kind::Quit:
      QApplication::beep();
      close();
      return;
    case EndActionPlan::Kind::Countdown:
      break;
  }
  // A countdown plan does nothing when either the countdown window or the power service is absent.
  if (form4_ == nullptr || power_ == nullptr) return;

  // Kept because the plan is carried out later, in CountdownEnded, after the list may have been
  // changed.
  countdown_plan_ = plan;
  form4_->Label1->setText(QString::fromStdString(plan.text));
  form4_->RunCountdown();
}

void TForm1::CountdownEnded(int result) {
  // A cancelled countdown, a window that is quitting, or a missing power service ends it here.
  if (result != TForm4::mrOk || quitting_ || power_ == nullptr) return;
  const EndActionPlan plan = countdown_plan_;
  if (plan.saveSettingsFirst) {
    SaveUserSettings();
    store_.Flush();
  }
  power_->EnablePrivilege();
  // The answer may come on another thread; it is told on the window's own, if the window
  // is still there to tell it.
  const QPointer<TForm1> window(this);
  const PowerAction action = plan.power;
  power_->Request(action, options_.Force, [window, action](const std::string& refusal) {
    // An empty refusal means the request went through, and there is nothing to report.
    if (refusal.empty()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, action, refusal] {
          if (window != nullptr) window->PowerRefused(action, refusal);
        },
        Qt::QueuedConnection);
  });
}

void TForm1::PowerRefused(PowerAction action, const std::string& refusal) {
  // Whoever waited for the computer to go off learns that it did not, and why.
  const std::string line =
      PowerRefusalLine(QApplication::applicationName().toStdString(), action, refusal);
  std::fprintf(stderr, "%s\n", line.c_str());
  dialogs_.ShowMessage(this, QString::fromStdString(PowerRefusalText(action, refusal)),
                       QStringLiteral("エラー"), MessageIcon::Error);
}

}  // namespace morvex

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/power_requests.h"
#include "runner/run_outcome.h"
#include "runner/tform4.h"

namespace morvex {

namespace {

// The items of the end-action list.
enum EndAction : int { kNothing = 0, kQuit = 1, kShutdown = 2, kStandby = 3, kHibernate = 4 };

struct PowerEnd {
  const char* heading;  // UTF-8
  PowerAction action;
};

PowerEnd PowerEndOf(int index) {
  switch (index) {
    case kShutdown:
      return {"シャットダウンします", PowerAction::PowerOff};
    case kStandby:
      return {"スタンバイします", PowerAction::Suspend};
    default:
      return {"休止します", PowerAction::Hibernate};
  }
}

}  // namespace

void TForm1::PerformEndAction(int failures) {
  const int index = ComboBox3->currentIndex();
  if (index == kNothing) {
    if (failures > 0) {
      dialogs_.ShowMessage(this, QString::fromStdString(CompletionWithFailuresText(failures)),
                           QStringLiteral("情報"), MessageIcon::Warning);
      return;
    }
    dialogs_.ShowMessage(this, QStringLiteral("処理が終了しました"), QStringLiteral("情報"),
                         MessageIcon::Information);
    return;
  }
  if (index == kQuit) {
    QApplication::beep();
    // Called from inside the run, this closes the window as soon as the run is over.
    close();
    return;
  }
  if (index < kShutdown || index > kHibernate) return;
  if (form4_ == nullptr || power_ == nullptr) return;

  const PowerEnd end = PowerEndOf(index);
  form4_->Label1->setText(QString::fromUtf8(end.heading));
  form4_->show();
  form4_->RunCountdown();
  form4_->hide();
  if (form4_->ModalResult() != TForm4::mrOk) return;

  if (index == kShutdown) {
    // Nothing is saved after the computer goes down.
    SaveUserSettings();
    store_.Flush();
  }
  power_->EnablePrivilege();
  power_->Request(end.action, Force);
}

}  // namespace morvex

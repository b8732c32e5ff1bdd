#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/power_requests.h"
#include "runner/end_action.h"
#include "runner/tform4.h"

namespace morvex {

void TForm1::PerformEndAction(int failures) {
  const EndActionPlan plan =
      PlanEndAction(ComboBox3->currentIndex(), failures, LogFolderForMessage());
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
  if (form4_ == nullptr || power_ == nullptr) return;

  form4_->Label1->setText(QString::fromStdString(plan.text));
  form4_->show();
  form4_->RunCountdown();
  form4_->hide();
  if (form4_->ModalResult() != TForm4::mrOk || quitting_) return;

  if (plan.saveSettingsFirst) {
    SaveUserSettings();
    store_.Flush();
  }
  power_->EnablePrivilege();
  power_->Request(plan.power, options_.Force);
}

}  // namespace morvex

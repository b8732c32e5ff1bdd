#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "runner/run_outcome.h"

namespace morvex {

void TForm1::PerformEndAction(int failures) {
  if (failures > 0) {
    dialogs_.ShowMessage(this, QString::fromStdString(CompletionWithFailuresText(failures)),
                         QStringLiteral("情報"), MessageIcon::Warning);
    return;
  }
  dialogs_.ShowMessage(this, QStringLiteral("処理が終了しました"), QStringLiteral("情報"),
                       MessageIcon::Information);
}

}  // namespace morvex

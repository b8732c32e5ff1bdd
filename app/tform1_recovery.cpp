#include <QApplication>
#include <QComboBox>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/directory_edit.h"
#include "app/file_list_model.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/journal_spelling.h"
#include "platform/qt_text.h"
#include "runner/journal_folder.h"

namespace morvex {

namespace {

namespace fs = std::filesystem;

FileLook LookAt(std::string_view spelled) {
  std::error_code error;
  const fs::path path = FromJournalSpelling(spelled);
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return FileLook::Missing;
  if (fs::is_regular_file(status) && fs::file_size(path, error) == 0 && !error)
    return FileLook::Empty;
  return FileLook::Whole;
}

// Where the list shows the journal's choice now: its place when it still reads the same,
// else wherever the same text moved to; -1 when setting.ini no longer has it.
int PresetPosition(const QComboBox& list, const PresetPick& pick) {
  const QString label = QString::fromStdString(pick.label);
  if (pick.index >= 0 && pick.index < list.count() && list.itemText(pick.index) == label)
    return pick.index;
  return list.findText(label, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The output folder as the folder field shows it; empty when it is gone.
QString FolderText(const std::string& spelled, const CodePage& cp) {
  if (spelled.empty()) return {};
  const fs::path folder = FromJournalSpelling(spelled);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return {};
  const std::string text = CodePageSpelling(folder, cp);
  return text.empty() ? QString() : FromAnsi(cp, text);
}

}  // namespace

void TForm1::OfferInterruptedRun() {
  // Files given to the program are converted at once; nobody would be there to answer.
  if (journal_folder_.empty() || run_mode_ != RunMode::Interactive || !dialogs_.UserPresent())
    return;
  TidyJournalFolder(journal_folder_);
  std::optional<InterruptedRun> found = TakeInterruptedRun(journal_folder_);
  if (!found) return;
  auto run = std::make_shared<InterruptedRun>(std::move(*found));
  const RecoveryOffer offer = OfferOf(run->journal, LookAt);
  if (offer.inputs.empty()) {
    // Everything was converted, or nothing left to do is still there.
    RemoveTemporaryOutputs(*run);
    Forget(*run);
    return;
  }
  QString text =
      QStringLiteral("前回の変換が途中で終わりました。残りのファイル (%1 個) を一覧に戻しますか?")
          .arg(offer.inputs.size());
  if (offer.failed > 0)
    text += QStringLiteral("\n(うち %1 個は変換に失敗したファイルです)").arg(offer.failed);
  if (offer.missing > 0)
    text += QStringLiteral("\n(見つからないファイル %1 個は戻せません)").arg(offer.missing);
  const JournalHeading& heading = run->journal.heading;
  const auto lists = PresetLists();
  bool restorable = !FolderText(heading.folder, code_page_).isEmpty();
  for (std::size_t i = 0; i < kJournalPresetLists; ++i)
    restorable = restorable && PresetPosition(*lists[i], heading.presets[i]) >= 0;
  if (!restorable) {
    text += QStringLiteral(
        "\n前回の設定または出力先フォルダの一部が見つからないため、その部分は現在の設定のままにしま"
        "す。");
  }
  dialogs_.AskYesNo(this, text, QApplication::applicationName(), [this, run, offer](bool yes) {
    // Whatever the answer, what its converters left half-written goes.
    RemoveTemporaryOutputs(*run);
    if (!yes) {
      SetAside(*run);
      return;
    }
    TakeBackInterruptedRun(offer, run->journal.heading);
    Forget(*run);
  });
}

void TForm1::TakeBackInterruptedRun(const RecoveryOffer& offer, const JournalHeading& heading) {
  const auto lists = PresetLists();
  for (std::size_t i = 0; i < kJournalPresetLists; ++i) {
    const int position = PresetPosition(*lists[i], heading.presets[i]);
    if (position >= 0) lists[i]->setCurrentIndex(position);
  }
  const QString folder = FolderText(heading.folder, code_page_);
  if (!folder.isEmpty()) JvDirectoryEdit1->setText(folder);
  std::vector<std::string> inputs;
  for (const std::string& spelled : offer.inputs) {
    std::string input = CodePageSpelling(FromJournalSpelling(spelled), code_page_);
    if (!input.empty()) inputs.push_back(std::move(input));
  }
  // The user may have listed files while the question was open: those stay.
  files_->AddFileBytes(inputs, code_page_);
}

}  // namespace morvex

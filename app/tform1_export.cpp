#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/file_list_model.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/atomic_file.h"
#include "platform/same_file.h"
#include "presets/batch_plan.h"
#include "presets/script_export.h"

namespace morvex {

namespace {

// The dialog's answer names the file in Unicode; going through the code page would lose
// the characters it lacks and name another file.
std::filesystem::path FileSystemPath(const QString& name) {
  return std::filesystem::path(name.toStdU16String());
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TForm1::N2Click() {
  if (FileCount() == 0 || !ConverterIdle()) return;
  if (!PresetListsSelected()) return;
  if (!OutputFolderAbsolute()) return;

  const QString target = dialogs_.AskSaveFile(this, FromUtf8(ScriptFileFilter(path_style_)),
                                              FromUtf8(ScriptFileSuffix(path_style_)));
  if (target.isEmpty()) return;

  // The outputs get the names a run of the same rows gives them.
  std::vector<std::string> inputs;
  for (int row = 0; row < files_->rowCount(); ++row) inputs.push_back(InputPath(row));
  const DiskSameFileTest disk(code_page_);
  std::vector<std::string> commands;
  for (const BuiltCommandLine& built :
       PlanBatch(CurrentChoices(), BatchUse::Script, inputs, path_style_, code_page_, disk))
    commands.push_back(built.command_line);
  const std::string script = BuildScript(commands, options_.Pause, path_style_, code_page_);
  if (!WriteFileAtomically(FileSystemPath(target), script, ScriptFileMode(path_style_))) {
    dialogs_.ShowMessage(this, QStringLiteral("ファイルを作ることができません"),
                         QStringLiteral("エラー"), MessageIcon::Error);
  }
}

}  // namespace morvex

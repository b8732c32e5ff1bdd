/*
 * Lays a temporary folder out as the program's own: the preset file copied in as setting.ini, the
 * converter linked in as ffmpeg, and an out folder. The main window is then built by the same two
 * helpers start-up uses, with settings loaded from beside a program path inside that folder.
 * Settle lets queued events run between steps of a bench.
 */
#include "bench/bench_window.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <stdexcept>

#include "app/app_paths.h"
#include "app/directory_edit.h"

namespace morvex::bench {

BenchWindow::BenchWindow(const QString& converter, const QString& presetFile) {
  // The folder and everything in it go away with the BenchWindow.
  if (!folder_.isValid()) throw std::runtime_error("Cannot make a temporary folder");
  if (!QFile::copy(presetFile, folder_.filePath(QStringLiteral("setting.ini"))))
    throw std::runtime_error("Cannot copy " + presetFile.toStdString());
  // A link, not a copy, so the converter runs from where it is; the link fails if the name already
  // exists.
  if (!QFile::link(converter, folder_.filePath(QStringLiteral("ffmpeg"))))
    throw std::runtime_error("Cannot link the converter " + converter.toStdString());
  QDir(folder_.path()).mkdir(QStringLiteral("out"));

  // Nothing is written at this path; it only places the program inside the temporary folder, so
  // its settings and files are looked for there.
  const std::string exePath = folder_.filePath(QStringLiteral("morvex")).toStdString();
  settings_ = LoadProgramSettings(exePath);
  // With logFolder() at "<folder>/logs", the journal lands in "<folder>/journal".
  form_ = MakeProgramWindow(exePath, {}, dialogs_, *settings_, logFolder().toStdString());
  // Outputs, were any written, stay in the temporary folder.
  form_->JvDirectoryEdit1->setText(folder_.filePath(QStringLiteral("out")));
}

std::unique_ptr<IniFileStorage> LoadProgramSettings(const std::string& exePath) {
  auto settings = std::make_unique<IniFileStorage>(CodePage::System());
  settings->Load(SettingsFilePath(exePath));
  return settings;
}

std::unique_ptr<TForm1> MakeProgramWindow(const std::string& exePath,
                                          const std::vector<std::string>& arguments,
                                          UserDialogs& dialogs, IniFileStorage& settings,
                                          const std::filesystem::path& logFolder) {
  MainWindowEnvironment environment;
  environment.settings = &settings;
  environment.exePath = exePath;
  environment.arguments = arguments;
  environment.codePage = &CodePage::System();
  environment.dialogs = &dialogs;
  environment.logFolder = logFolder;
  // Runs keep their journal beside their logs, as the program's do.
  if (!logFolder.empty()) environment.journalFolder = logFolder.parent_path() / "journal";
  return std::make_unique<TForm1>(environment);
}

void Settle(int ms) {
  QEventLoop loop;
  // A coarse timer, so the wait may end a little off `ms`.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace morvex::bench

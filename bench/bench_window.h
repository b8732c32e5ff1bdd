#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "bench/quiet_dialogs.h"
#include "settings/ini_file_storage.h"

namespace morvex::bench {

// A main window as the program builds it, living in a folder of its own: the presets the
// program ships, as its converter whatever program the bench names, and its converter logs
// in the folder's "logs".
class BenchWindow {
public:
  // Throws std::runtime_error when the folder cannot be laid out.
  BenchWindow(const QString& converter, const QString& presetFile);

  TForm1& form() { return *form_; }
  QuietDialogs& dialogs() { return dialogs_; }
  QString folder() const { return folder_.path(); }
  QString logFolder() const { return folder_.filePath(QStringLiteral("logs")); }

private:
  QTemporaryDir folder_;
  QuietDialogs dialogs_;
  // Before the window, which uses the settings up to its destruction.
  std::unique_ptr<IniFileStorage> settings_;
  std::unique_ptr<TForm1> form_;
};

// The settings of the executable at `exePath`, read from beside it as start-up reads them.
std::unique_ptr<IniFileStorage> LoadProgramSettings(const std::string& exePath);

// Main window built for the executable at `exePath` with these arguments, just as the
// program's start-up builds it, logging into `logFolder` (nothing when empty) and keeping
// the journal of its runs beside it. It uses `settings` up to its destruction.
std::unique_ptr<TForm1> MakeProgramWindow(const std::string& exePath,
                                          const std::vector<std::string>& arguments,
                                          UserDialogs& dialogs, IniFileStorage& settings,
                                          const std::filesystem::path& logFolder = {});

// Lets queued events run for `ms` milliseconds.
void Settle(int ms);

}  // namespace morvex::bench

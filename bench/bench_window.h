#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "bench/quiet_dialogs.h"

namespace morvex::bench {

// A main window as the program builds it, living in a folder of its own: the presets the
// program ships and, as its converter, whatever program the bench names.
class BenchWindow {
public:
  // Throws std::runtime_error when the folder cannot be laid out.
  BenchWindow(const QString& converter, const QString& presetFile);

  TForm1& form() { return *form_; }
  QuietDialogs& dialogs() { return dialogs_; }
  QString folder() const { return folder_.path(); }

private:
  QTemporaryDir folder_;
  QuietDialogs dialogs_;
  std::unique_ptr<TForm1> form_;
};

// Main window built for the executable at `exePath` with these arguments, just as the
// program's start-up builds it.
std::unique_ptr<TForm1> MakeProgramWindow(const std::string& exePath,
                                          const std::vector<std::string>& arguments,
                                          UserDialogs& dialogs);

// Lets queued events run for `ms` milliseconds.
void Settle(int ms);

}  // namespace morvex::bench

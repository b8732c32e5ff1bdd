#pragma once

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/app_paths.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "runner/clock.h"

namespace morvex {

// One preset in each list, so that a run has a whole command line to build.
inline constexpr char kOnePresetEach[] =
    "[videocodec]\nCOUNT=1\nLABEL0=v\nPARAM0=-vcodec x\n"
    "[audiocodec]\nCOUNT=1\nLABEL0=a\nPARAM0=-acodec y\n"
    "[size]\nCOUNT=1\nLABEL0=s\nPARAM0=\n"
    "[container]\nCOUNT=1\nLABEL0=c\nPARAM0=.mp4\n";

// A calendar that stands still, so that elapsed times read the same on every run.
class StoppedClock : public Clock {
public:
  std::int64_t CalendarSeconds() const override { return 1'700'000'000; }
};

inline const Clock& TestClock() {
  static const StoppedClock clock;
  return clock;
}

// The program's own system, as the program sees it: the paths, the program's and the
// converter's file names.
#ifdef _WIN32
inline constexpr PathStyle kNativeStyle = PathStyle::Windows;
inline const QString kProgramName = QStringLiteral("morvex.exe");
inline const QString kConverterName = QStringLiteral("ffmpeg.exe");
inline const QString kMissingConverter =
    QStringLiteral("ffmpeg.exe が morvex.exe と同じフォルダにありません。");
#else
inline constexpr PathStyle kNativeStyle = PathStyle::Posix;
inline const QString kProgramName = QStringLiteral("morvex");
inline const QString kConverterName = QStringLiteral("ffmpeg");
inline const QString kMissingConverter =
    QStringLiteral("ffmpeg が morvex と同じフォルダにありません。");
#endif

// The stand-in converter, built with the tests, copied into `folder` as the program's
// converter. `mode` "silent" makes it exit at once, "hang" makes it never answer.
inline bool InstallConverter(const QString& folder, const QString& mode = {}) {
  const QString converter = QDir(folder).filePath(kConverterName);
  QFile::remove(converter);
  if (!QFile::copy(QStringLiteral(MORVEX_FAKE_CONVERTER), converter)) return false;
  if (mode.isEmpty()) return true;
  QFile file(QDir(folder).filePath(QStringLiteral("mode")));
  return file.open(QIODevice::WriteOnly) && file.write(mode.toUtf8()) == mode.toUtf8().size();
}

// A converter file in `folder` that the system refuses to start: no program, and on POSIX
// not executable either.
inline bool InstallUnstartableConverter(const QString& folder) {
  const QByteArray text = "not a program";
  QFile file(QDir(folder).filePath(kConverterName));
  file.remove();
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// What a test's main window takes from the process, its program lying in `folder`.
inline MainWindowEnvironment TestEnvironment(const QString& folder, UserDialogs& dialogs,
                                             std::vector<std::string> arguments = {},
                                             const CodePage& cp = CodePage::Utf8()) {
  MainWindowEnvironment environment;
  environment.exePath = QDir::toNativeSeparators(folder + u'/' + kProgramName).toStdString();
  environment.arguments = std::move(arguments);
  environment.codePage = &cp;
  environment.pathStyle = kNativeStyle;
  environment.dialogs = &dialogs;
  environment.clock = &TestClock();
  environment.logFolder = (folder + QStringLiteral("/logs")).toStdString();
  return environment;
}

// The settings of a test's program, held as start-up holds them: read from beside the
// program before the main window is made, written once it is gone.
class ProgramSettings {
public:
  explicit ProgramSettings(const MainWindowEnvironment& environment)
      : settings_(*environment.codePage) {
    settings_.Load(SettingsFilePath(environment.exePath));
  }
  ~ProgramSettings() { settings_.Flush(); }
  ProgramSettings(const ProgramSettings&) = delete;
  ProgramSettings& operator=(const ProgramSettings&) = delete;

protected:
  IniFileStorage settings_;
};

// A test's main window with the settings it borrows. The settings come first, so they are
// there before the window and written after it.
class TestMainWindow : private ProgramSettings, public TForm1 {
public:
  explicit TestMainWindow(MainWindowEnvironment environment)
      : ProgramSettings(environment), TForm1(WithSettings(environment, settings_)) {}

  IniFileStorage& Settings() { return settings_; }

private:
  static MainWindowEnvironment WithSettings(MainWindowEnvironment environment,
                                            IniFileStorage& settings) {
    environment.settings = &settings;
    return environment;
  }
};

inline std::unique_ptr<TestMainWindow> MakeTestWindow(const MainWindowEnvironment& environment) {
  return std::make_unique<TestMainWindow>(environment);
}

// The folder a test's main window takes for the one its program lies in: the presets, the
// converter and morvex.ini are found there.
class ProgramFolder {
public:
  bool IsValid() const { return folder_.isValid(); }
  QString Path() const { return folder_.path(); }
  QString Path(const QString& name) const { return folder_.filePath(name); }

  bool Write(const QString& name, const QByteArray& content, bool executable = false) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
  }

  bool InstallConverter(const QString& mode = {}) const {
    return morvex::InstallConverter(Path(), mode);
  }
  bool InstallUnstartableConverter() const { return morvex::InstallUnstartableConverter(Path()); }

  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  MainWindowEnvironment Environment(UserDialogs& dialogs, std::vector<std::string> arguments = {},
                                    const CodePage& cp = CodePage::Utf8()) const {
    return TestEnvironment(Path(), dialogs, std::move(arguments), cp);
  }

private:
  QTemporaryDir folder_;
};

// The texts of one column of the file grid, top to bottom.
inline QStringList GridColumn(const TForm1& form, int column) {
  QStringList cells;
  const QAbstractItemModel* model = form.StringGrid1->model();
  for (int r = 0; r < model->rowCount(); ++r) cells << model->index(r, column).data().toString();
  return cells;
}

}  // namespace morvex

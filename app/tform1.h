#pragma once

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_paths.h"
#include "app/pictures.h"
#include "app/run_mode.h"
#include "app/tform5.h"
#include "presets/batch_plan.h"
#include "presets/preset_catalogue.h"
#include "runner/batch_run.h"
#include "runner/end_action.h"
#include "runner/run_controller.h"
#include "runner/run_recovery.h"
#include "settings/form_placement.h"
#include "settings/ini_file_storage.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTableView;
class QToolBar;
class QToolButton;

namespace morvex {

class DirectoryEdit;
class FileListModel;
class GradientProgressBar;
class ConverterLogWindow;
class ProcessRunner;
class PowerRequests;
class SleepBlocker;
class TaskbarProgress;
class TForm2;
class TForm4;
class TForm6;
class UserDialogs;
class VersionQuery;

// What the main window takes from the process around it.
struct MainWindowEnvironment {
  std::string exePath;                 // Unicode (UTF-8) full path of the executable
  std::vector<std::string> arguments;  // command-line arguments after the program name,
                                       // as code-page bytes
  const CodePage* codePage = nullptr;  // the system code page
  PathStyle pathStyle = NativePathStyle();
  UserDialogs* dialogs = nullptr;
  PowerRequests* power = nullptr;  // shutdown, standby and hibernation
  const Clock* clock = &SystemClock();
  SleepBlocker* awake = nullptr;       // keeps the computer from idle sleep during a run
  TaskbarProgress* taskbar = nullptr;  // shows how much of a run is done
  // The settings, read before the window is made and written by their owner after it is
  // gone; the window saves its choices into them when it is destroyed.
  IniFileStorage* settings = nullptr;
  // Where each row's converter output is logged; empty: nowhere.
  std::filesystem::path logFolder;
  // Where runs keep their journals, and interrupted runs are found; empty: nowhere.
  std::filesystem::path journalFolder;
};

// The main window: preset lists, output folder, end action, the file list and the progress
// line, with the menu and tool bar through which every command is reached. Handlers keep the
// names of the commands they serve; the rules themselves live in the cores, and the run
// controller drives a batch: the window gathers the choices and paints what it tells.
class TForm1 : public QMainWindow, public OptionsTarget, private RunRows {
  Q_OBJECT

public:
  explicit TForm1(const MainWindowEnvironment& environment);
  ~TForm1() override;

  // The windows created after this one, which its commands show.
  void AttachSettingsDialog(TForm5* form5) { form5_ = form5; }
  void AttachSplash(TForm2* form2) { form2_ = form2; }
  void AttachCountdown(TForm4* form4);
  void AttachVersionWindow(TForm6* form6) { form6_ = form6; }
  void ApplyOptions(const OptionFlags& flags) override;
  // The four options: NewLine, DosWindow, Pause and Force.
  const OptionFlags& Options() const { return options_; }

  RunMode runMode() const { return run_mode_; }
  const AppPaths& appPaths() const { return paths_; }
  const PresetCatalogue& catalogue() const { return catalogue_; }
  int FileCount() const;
  // The list's rows and each row's input file, code-page bytes.
  int RowCount() const override;
  std::string InputPath(int row) const override;
  // The process exit status: 0, except after an unattended run that did not convert every
  // file.
  int ExitCode() const;
  // Whether a batch run is under way, also between two rows and while another window is open.
  bool RunUnderWay() const;
  // From the version command until its window is closed again.
  bool VersionQueryUnderWay() const;
  // The program has been told to end from outside (a signal, the session ending): a run
  // stops and its converter is killed, the version query and the countdown end, and the
  // window closes.
  void QuitNow();

  // Operations named by the application shell.
  void AddFiles(const QStringList& paths);
  void AddCommandLineFiles();
  void LoadPresets(const std::string& presetFile);
  void FormActivate();
  // What every row of a batch would be converted with now.
  BatchChoices CurrentChoices() const;
  // The choices a run's journal keeps, to be restored with its files.
  JournalHeading CurrentHeading() const;
  // The four preset lists: video codec, size, audio codec, container.
  std::array<QComboBox*, kJournalPresetLists> PresetLists() const;
  // At an attended start: offers back the files of a run that a crash or a power cut
  // interrupted, with its choices. Asks without waiting for the answer.
  void OfferInterruptedRun();
  void ApplyConsoleMode();
  void ResetProgressDisplay();

  // Runs a handler; an exception that escapes it is shown in the error box and the
  // program goes on.
  void Invoke(void (TForm1::*handler)());

  // Command handlers.
  void A1Click();
  void D1Click();
  void N2Click();
  void X1Click();
  void G1Click();
  void S1Click();
  // Pauses the run, or resumes it when paused.
  void P1Click();
  // Asks the run to stop once the file under way is done, or withdraws that.
  void T1Click();
  void D2Click();
  void A2Click();
  void ffmpeg1Click();
  void StringGrid1DblClick();
  // Dropped files as code-page paths.
  void JvDragDrop1Drop(const std::vector<std::string>& paths);
  // What the user chose to happen after an attended run that went to its end. A countdown
  // is started, not waited for: the power request follows when it ends confirmed.
  void PerformEndAction(int failures);
  // The converter log of the row's last conversion in this session; empty when it has none.
  std::filesystem::path RowLog(int row) const;
  // Shows the row's log in the log window; false when the row has none.
  bool ShowConverterLog(int row);

  // Controls, public so that the cores' adapters and the tests reach them by name.
  QToolBar* ToolBar1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QComboBox* ComboBox5 = nullptr;
  DirectoryEdit* JvDirectoryEdit1 = nullptr;
  QTableView* StringGrid1 = nullptr;
  GradientProgressBar* JvGradientProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label7 = nullptr;
  ProcessRunner* JvCreateProcess1 = nullptr;
  ProcessRunner* JvCreateProcess2 = nullptr;

signals:
  // The window accepted a close request: the program ends.
  void closed();
  // A batch run is over and what follows it has been done or begun.
  void runEnded();

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  void BuildMenu();
  void BuildToolBar();
  void BuildControls();
  QGroupBox* AddGroup(int number, const QString& caption, int x, int y, GroupPicture picture);
  QComboBox* AddList(QGroupBox* group, int x, int y, int visibleItems);
  void LoadUserSettings();
  void SaveUserSettings();
  void FormDestroy();
  // No converter attached and no run under way: the guard of the commands that change
  // the list or end the program.
  bool ConverterIdle() const;
  void ShowError(const QString& message);
  bool PresetListsSelected();
  // Whether the output folder is absolute; else says so and refuses.
  bool OutputFolderAbsolute();
  // The run command; false when no run began.
  bool StartRun();
  void ConnectRun();
  void RowStarted(int row, const QString& fileName);
  void ShowProgress(int row, const ProgressDisplay& display);
  void RowEnded(int row, RowVerdict verdict);
  void RunEnded(const RunEnding& ending);
  void ShowPaused(bool paused);
  void SelectRunningRow(int row);
  void BuildRowMenu();
  void ConnectVersionQuery();
  void VersionAnswered();
  void CountdownEnded(int result);
  void TakeBackInterruptedRun(const RecoveryOffer& offer, const JournalHeading& heading);
  // The system did not take the power request: the user is told why.
  void PowerRefused(PowerAction action, const std::string& refusal);

  UserDialogs& dialogs_;
  const CodePage& code_page_;
  PathStyle path_style_;
  std::string exe_path_;
  std::vector<std::string> arguments_;
  RunMode run_mode_;
  AppPaths paths_;
  IniFileStorage& store_;
  FormPlacement placement_;
  PresetCatalogue catalogue_;
  FileListModel* files_ = nullptr;
  OptionFlags options_;
  RunController* run_ = nullptr;
  VersionQuery* version_ = nullptr;
  ConverterLogWindow* log_window_ = nullptr;
  bool activated_ = false;
  bool closed_ = false;
  bool quitting_ = false;
  TForm2* form2_ = nullptr;
  TForm4* form4_ = nullptr;
  EndActionPlan countdown_plan_;  // what the countdown shown leads to
  TForm5* form5_ = nullptr;
  TForm6* form6_ = nullptr;
  PowerRequests* power_ = nullptr;
  std::filesystem::path journal_folder_;
  QAction* pause_action_ = nullptr;
  QAction* stop_after_action_ = nullptr;
  QString running_file_;  // the input's file name of the row under way
};

}  // namespace morvex

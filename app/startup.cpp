#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line_files.h"
#include "app/morvex_application.h"
#include "app/pictures.h"
#include "app/quiet_messages.h"
#include "app/tform1.h"
#include "app/user_dialogs.h"
#include "platform/session_bus_guard.h"
#include "platform/log_folder.h"
#include "platform/native_path.h"
#include "platform/power_requests.h"
#include "platform/program_arguments.h"
#include "platform/quit_signals.h"
#include "platform/sleep_blocker.h"
#include "platform/taskbar_progress.h"
#include "runner/tform4.h"
#include "app/tform2.h"
#include "app/tform5.h"
#include "app/tform6.h"

namespace morvex {

namespace {

constexpr int kSplashMilliseconds = 1500;
// A session bus that answers does so in a few milliseconds; one that says nothing for this
// long is taken for stopped, and the program starts without it.
constexpr std::chrono::milliseconds kSessionBusWait{500};

struct Windows {
  explicit Windows(const CodePage& cp) : settings(cp) {}

  // The windows' companions outlive them: the windows use them up to their destruction.
  QtUserDialogs dialogs;
  IniFileStorage settings;
  std::unique_ptr<PowerRequests> power;
  std::unique_ptr<SleepBlocker> awake;
  std::unique_ptr<TaskbarProgress> taskbar;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm4> form4;
  std::unique_ptr<TForm5> form5;
  std::unique_ptr<TForm6> form6;

  // The reverse of creation, the main window last: the others still use its settings.
  ~Windows() {
    form6.reset();
    form5.reset();
    form4.reset();
    form2.reset();
    form1.reset();
    // The main window saved its choices as it went; now they go to disk.
    settings.Flush();
  }
};

// Ends the program at the request of the system: a signal, or the session ending. The run
// stops and its converter dies, every wait and open box ends, and the settings are written
// as the windows go.
class QuitRequests {
public:
  explicit QuitRequests(MorvexApplication& app) {
    QObject::connect(&signals_, &QuitSignals::received, &signals_, [this] { Quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &signals_, [this] { Quit(); });
  }

  void Watch(TForm1* form1) { form1_ = form1; }
  bool Quitting() const { return quitting_; }

private:
  void Quit() {
    quitting_ = true;
    if (form1_ != nullptr) form1_->QuitNow();
    QCoreApplication::exit(0);
  }

  QuitSignals signals_;
  TForm1* form1_ = nullptr;
  bool quitting_ = false;
};

int Run(MorvexApplication& app, int argc, char** argv, Windows& windows, QuitRequests& quit) {
  MainWindowEnvironment environment;
  environment.codePage = &CodePage::System();
  // Everything is found beside the program, through code-page paths. Qt spells its path
  // with '/' on Windows too, where the program's folder ends at the last backslash.
  const std::string program =
      QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
  const std::string spelled = CodePagePathOf(program, *environment.codePage);
  environment.exePath = spelled.empty() ? program : environment.codePage->ToUnicode(spelled);
  // Taken in the folder they were given in, before anything could change it.
  const std::string currentFolder = CurrentFolder(*environment.codePage);
  for (const std::string& argument : ProgramArguments(argc, argv, *environment.codePage)) {
    environment.arguments.push_back(
        AbsoluteArgument(argument, currentFolder, environment.pathStyle, *environment.codePage));
  }
  environment.dialogs = &windows.dialogs;
  windows.settings.Load(SettingsFilePath(environment.exePath));
  environment.settings = &windows.settings;
  windows.power = MakeSystemPowerRequests();
  environment.power = windows.power.get();
  windows.awake = MakeSystemSleepBlocker();
  environment.awake = windows.awake.get();
  windows.taskbar = MakeSystemTaskbarProgress([&windows]() -> std::uintptr_t {
    return windows.form1 ? static_cast<std::uintptr_t>(windows.form1->winId()) : 0;
  });
  environment.taskbar = windows.taskbar.get();
  environment.logFolder = DefaultLogFolder();
  environment.journalFolder = DefaultJournalFolder();

  windows.form1 = std::make_unique<TForm1>(environment);
  quit.Watch(windows.form1.get());
  windows.form2 =
      std::make_unique<TForm2>(windows.settings, windows.form1->appPaths().ExeFolder,
                               *environment.codePage, [](const std::string& message) {
                                 MorvexApplication::ShowException(QString::fromStdString(message));
                               });
  windows.form1->AttachSplash(windows.form2.get());
  windows.form4 = std::make_unique<TForm4>();
  windows.form1->AttachCountdown(windows.form4.get());
  windows.form5 = std::make_unique<TForm5>(*windows.form1, windows.form1.get());
  windows.form1->AttachSettingsDialog(windows.form5.get());
  windows.form6 = std::make_unique<TForm6>(windows.form1.get());
  windows.form1->AttachVersionWindow(windows.form6.get());
  QObject::connect(windows.form1.get(), &TForm1::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  windows.form1->AddCommandLineFiles();
  if (quit.Quitting()) return windows.form1->ExitCode();
  windows.form2->show();
  // Asked to end before the main window came up: it never comes up.
  QTimer::singleShot(kSplashMilliseconds, Qt::PreciseTimer, windows.form1.get(), [&] {
    windows.form2->close();
    if (quit.Quitting()) return;
    windows.form1->show();
    windows.form1->OfferInterruptedRun();
  });
  app.exec();
  return windows.form1->ExitCode();
}

}  // namespace

int RunMorvex(int argc, char** argv) {
  // Before the application object, which already has its say.
  InstallQuietMessages();
  KeepToolkitOffMuteSessionBus(kSessionBusWait);
  MorvexApplication app(argc, argv);
  // The main window ends the program; the splash closing first must not.
  app.setQuitOnLastWindowClosed(false);
  app.setWindowIcon(ApplicationIcon());
  // Outlives the windows, so that a signal arriving while the settings are written is
  // caught and cannot cut the file short.
  QuitRequests quit(app);
  Windows windows(CodePage::System());
  try {
    const int status = Run(app, argc, argv, windows, quit);
    quit.Watch(nullptr);
    return status;
  } catch (const std::exception& error) {
    MorvexApplication::ShowException(QString::fromUtf8(error.what()));
  } catch (...) {
    MorvexApplication::ShowException(QString());
  }
  quit.Watch(nullptr);
  // Start-up ended early: files given for an unattended run were not converted.
  return RunModeFor(argc) == RunMode::Unattended ? 1 : 0;
}

}  // namespace morvex

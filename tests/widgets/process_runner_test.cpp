#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/process_stat.h"
#include "runner/process_runner.h"
#include "tests/support/scratch_folder.h"

using namespace morvex;

Q_DECLARE_METATYPE(morvex::ProcessRunner::Outcome)

namespace {

struct Delivered {
  std::string text;
  bool startsOnNewLine;
};

// Whether `pid` is a live process. A zombie has ended: it only waits to be collected,
// which in a container whose first process never collects may not happen at all.
bool Alive(qint64 pid) {
  if (kill(static_cast<pid_t>(pid), 0) != 0) return errno == EPERM;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  const qsizetype nameEnd = fields.lastIndexOf(')');
  if (nameEnd < 0 || nameEnd + 2 >= fields.size()) return true;
  const char state = fields[nameEnd + 2];
  return state != 'Z' && state != 'X';
}

// The pids that a tree of test processes announced, each in a line "pid N" of its own.
void NotePid(std::string_view line, std::vector<qint64>& pids) {
  if (line.starts_with("pid "))
    pids.push_back(QByteArray(line.data() + 4, qsizetype(line.size() - 4)).toLongLong());
}

QByteArray ProcessName(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// The effective user of `pid`, or -1.
long EffectiveUser(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("Uid:")) continue;
    const QList<QByteArray> ids = line.simplified().split(' ');
    return ids.size() > 2 ? ids[2].toLong() : -1;
  }
  return -1;
}

// A failed check must not leave processes behind for the rest of the run.
struct KillLeftovers {
  const std::vector<qint64>& pids;
  ~KillLeftovers() {
    for (const qint64 pid : pids)
      if (Alive(pid)) kill(static_cast<pid_t>(pid), SIGKILL);
  }
};

// The state letter of `pid` in /proc ('T' while stopped), or '?' once it is gone.
char StateOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return '?';
  const QByteArray text = stat.readAll();
  ProcessStat parsed;
  return ParseProcessStat(std::string_view(text.constData(), std::size_t(text.size())), parsed)
             ? parsed.state
             : '?';
}

// A runner whose converter is the ticking tree (tests/support/ticking_tree.cpp), and what
// the tree said: its pids, the converter's first, and each one's last count.
struct TickingRun {
  std::vector<qint64> pids;
  const KillLeftovers leftovers{pids};
  std::map<qint64, long> counts;
  std::size_t arrivals = 0;
  QByteArray unfinished;
  std::unique_ptr<ProcessRunner> runner =
      std::make_unique<ProcessRunner>(CodePage::Utf8(), nullptr);

  TickingRun() {
    // The raw bytes, cut into lines here: a delivered line may be cut at a portion's end.
    QObject::connect(runner.get(), &ProcessRunner::Arrived, runner.get(),
                     [this](const QByteArray& bytes) {
                       ++arrivals;
                       unfinished += bytes;
                       for (qsizetype end; (end = unfinished.indexOf('\n')) >= 0;) {
                         Note(unfinished.left(end).toStdString());
                         unfinished.remove(0, end + 1);
                       }
                     });
    runner->SetCommandLine('"' + std::string(MORVEX_TICKING_TREE) + '"');
    runner->Run();
  }

  void Note(const std::string& line) {
    NotePid(line, pids);
    const QList<QByteArray> fields = QByteArray::fromStdString(line).split(' ');
    if (fields.size() == 3 && fields[0] == "tick")
      counts[fields[1].toLongLong()] = fields[2].toLong();
  }

  bool AllTicking() const { return pids.size() == 3 && counts.size() == 3; }

  bool AllInState(char state) const {
    for (const qint64 pid : pids)
      if (StateOf(pid) != state) return false;
    return true;
  }

  bool NoneInState(char state) const {
    for (const qint64 pid : pids)
      if (StateOf(pid) == state) return false;
    return true;
  }

  // Waits for a while in which nothing arrives; false when none comes within 20 seconds.
  // What the tree wrote before it stopped may still be on its way.
  bool FallsSilent() {
    for (int attempt = 0; attempt < 40; ++attempt) {
      const std::size_t before = arrivals;
      QTest::qWait(500);
      if (arrivals == before) return true;
    }
    return false;
  }
};

}  // namespace

class ProcessRunnerTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir folder_;
  // Set by a check that finds the machine unable to show a test's case.
  bool not_the_case_ = false;

  QString Script(const QString& name, const QByteArray& body) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
  }

  static std::string Quoted(const QString& path) {
    return '"' + QFile::encodeName(path).toStdString() + '"';
  }

  // Runs `commandLine` to its end and returns every delivery, checking that none comes
  // after the runner reported ready.
  static std::vector<Delivered> RunToEnd(ProcessRunner& runner, const std::string& commandLine) {
    std::vector<Delivered> delivered;
    bool readyYet = false;
    bool lateRead = false;
    QObject context;
    QObject::connect(&runner, &ProcessRunner::Read, &context, [&](const OutputDelivery& d) {
      lateRead = lateRead || readyYet;
      delivered.push_back({std::string(d.text), d.StartsOnNewLine});
    });
    QObject::connect(&runner, &ProcessRunner::ready, &context, [&] { readyYet = true; });
    runner.SetCommandLine(commandLine);
    runner.Run();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(readyYet, 20000); }();
    QCoreApplication::processEvents();
    [&] { QVERIFY(!lateRead); }();
    return delivered;
  }

  // Runs `commandLine` in a stand-in for morvex and kills that outright once the
  // converter's tree has announced its `count` processes (after `check` on the first, when
  // given); every process of the tree must end.
  void KillHostAndExpectTheTreeGone(const std::string& commandLine, int count,
                                    const std::function<void(qint64)>& check = {}) {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    QProcess host;
    host.start(QStringLiteral(MORVEX_RUNNER_HOST), {QString::fromStdString(commandLine)});
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    const auto announced = [&] {
      while (host.canReadLine()) NotePid(host.readLine().trimmed().toStdString(), pids);
      return pids.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(announced(), std::size_t(count), 20000);
    for (const qint64 pid : pids) QVERIFY(Alive(pid));
    if (check) {
      check(pids.front());
      if (QTest::currentTestFailed() || not_the_case_) return;
    }
    kill(static_cast<pid_t>(host.processId()), SIGKILL);
    QVERIFY(host.waitForFinished());
    for (const qint64 pid : pids)
      QTRY_VERIFY2_WITH_TIMEOUT(!Alive(pid), QByteArray::number(pid), 20000);
  }

private slots:
  void deliversMergedOutputByTheConsoleRules() {
    // Standard error and output share one stream, in the order written; CR rewrites the
    // line, and the end of the stream delivers what is left.
    const QString script = Script(QStringLiteral("talk"),
                                  "printf 'abc\\rxy\\n' >&2\n"
                                  "printf 'out\\n'\n"
                                  "printf 'tail'\n");
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(runner, Quoted(script));
    std::string all;
    for (const auto& d : delivered) all += d.text + "|";
    QVERIFY2(all.find("xyc|") != std::string::npos, all.c_str());
    QVERIFY2(all.find("out|") != std::string::npos, all.c_str());
    QCOMPARE(delivered.back().text, std::string("tail"));
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QVERIFY(runner.LastSucceeded());
  }

  void argumentsArriveAsQuotedWithoutAnyExpansion() {
    const QString script =
        Script(QStringLiteral("args"), "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered =
        RunToEnd(runner, Quoted(script) + " \"a b\" \"\\$HOME\" '*' \"表 \\\"q\\\"\" `x`");
    QCOMPARE(QString::fromStdString(delivered.back().text),
             QStringLiteral("[a b][$HOME][*][表 \"q\"][`x`]"));
  }

  // The watchdog between us and the converter ends as the converter did: QProcess tells
  // the same exit code, or a crash with the same signal.
  void exitStatusAndCrashAreTold_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<ProcessRunner::Outcome>("outcome");
    QTest::addColumn<int>("code");
    QTest::newRow("success") << QByteArray("exit 0\n") << ProcessRunner::Outcome::Exited << 0;
    QTest::newRow("status 3") << QByteArray("exit 3\n") << ProcessRunner::Outcome::Exited << 3;
    QTest::newRow("status 255") << QByteArray("exit 255\n") << ProcessRunner::Outcome::Exited
                                << 255;
    QTest::newRow("SIGSEGV") << QByteArray("kill -SEGV $$\n") << ProcessRunner::Outcome::Crashed
                             << int(SIGSEGV);
    QTest::newRow("SIGABRT") << QByteArray("kill -ABRT $$\n") << ProcessRunner::Outcome::Crashed
                             << int(SIGABRT);
    // Signals the watchdog itself shrugs off, sent to the converter by someone else.
    QTest::newRow("SIGTERM") << QByteArray("kill -TERM $$\n") << ProcessRunner::Outcome::Crashed
                             << int(SIGTERM);
    QTest::newRow("SIGUSR1") << QByteArray("kill -USR1 $$\n") << ProcessRunner::Outcome::Crashed
                             << int(SIGUSR1);
    QTest::newRow("SIGKILL") << QByteArray("kill -KILL $$\n") << ProcessRunner::Outcome::Crashed
                             << int(SIGKILL);
  }

  void exitStatusAndCrashAreTold() {
    QFETCH(QByteArray, body);
    QFETCH(ProcessRunner::Outcome, outcome);
    QFETCH(int, code);
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    RunToEnd(runner, Quoted(Script(QStringLiteral("ends"), body)));
    QCOMPARE(runner.LastOutcome(), outcome);
    QCOMPARE(runner.LastExitCode(), code);
    QCOMPARE(runner.LastSucceeded(), outcome == ProcessRunner::Outcome::Exited && code == 0);
  }

  // The same at the level of QProcess, which the runner reads.
  void aCrashIsACrashExitWithItsSignal() {
    QProcess process;
    QVERIFY(PrepareProcess(process, Quoted(Script(QStringLiteral("segv"), "kill -SEGV $$\n")),
                           CodePage::Utf8(), {})
                .isEmpty());
    process.start();
    QVERIFY2(process.waitForFinished(20000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), int(SIGSEGV));
  }

  void runsAtIdlePriority() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(runner, Quoted(Script(QStringLiteral("nice"), "nice\n")));
    QCOMPARE(delivered.front().text, std::string("19"));
  }

  void startFailuresRaiseWithTheSystemText() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.SetCommandLine(Quoted(folder_.filePath(QStringLiteral("missing"))));
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Run());
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    runner.SetCommandLine("\"unclosed");
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Run());
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Terminate());  // nothing to end
    runner.SetCommandLine(Quoted(folder_.filePath(QStringLiteral("missing"))));
    QString message;
    try {
      runner.Run();
    } catch (const ProcessRunnerError& error) {
      message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.contains(QStringLiteral("No such file")), qPrintable(message));
  }

  // Names that are no text, Shift-JIS and Latin-1 ones beside their U+FFFD twin, reach the
  // program byte for byte, and so does the program's own name; the child is still set up
  // as every converter is (idle priority here).
  void argumentBytesThatAreNoTextArriveUnchanged() {
    // A folder of its own: QTemporaryDir cannot remove a file whose name is no text.
    const ScratchFolder scratch;
    const std::string program = scratch.Path().native() + "/conv\x82\xA0";
    std::ofstream(program, std::ios::binary)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nnice\n";
    QVERIFY(chmod(program.c_str(), 0700) == 0);
    const std::string sjis = "\x82\xA0\x82\xA2.avi";
    const std::string latin1 = "caf\xE9.avi";
    const std::string twin = "caf\xEF\xBF\xBD.avi";

    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered =
        RunToEnd(runner, '"' + program + "\" \"" + sjis + "\" '" + latin1 + "' " + twin + " -");
    QVERIFY(runner.LastSucceeded());
    QVERIFY(!delivered.empty());
    QCOMPARE(delivered.front().text, std::string("19"));
    std::ifstream written(program + ".args", std::ios::binary);
    const std::string arguments{std::istreambuf_iterator<char>(written), {}};
    QCOMPARE(arguments, sjis + "\n" + latin1 + "\n" + twin + "\n-\n");
  }

  // With such bytes the child runs the program itself, so a program that is not there shows
  // as a converter that failed, saying why, rather than as a failure to start.
  void aMissingProgramWithByteArgumentsEndsWith127AndSaysWhy() {
    const QString missing = folder_.filePath(QStringLiteral("missing"));
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(runner, Quoted(missing) + " caf\xE9.avi");
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QCOMPARE(runner.LastExitCode(), 127);
    QVERIFY(!delivered.empty());
    QCOMPARE(delivered.front().text, "morvex: cannot run " +
                                         QFile::encodeName(missing).toStdString() +
                                         ": No such file or directory");
  }

  void terminateKillsButStillDeliversAndRunWhileWaitingRaises() {
    const QString script = Script(QStringLiteral("slow"), "printf 'started\\n'\nexec sleep 30\n");
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    std::vector<std::string> texts;
    connect(&runner, &ProcessRunner::Read, this,
            [&](const OutputDelivery& d) { texts.emplace_back(d.text); });
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    runner.SetCommandLine(Quoted(script));
    runner.Run();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Run());
    QTRY_VERIFY(!texts.empty());
    runner.Terminate();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);  // until collected
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    QCOMPARE(texts.front(), std::string("started"));
  }

  // Every process of the tree stops, the watchdog goes on watching, and nothing more is
  // written until the tree is resumed; then every process goes on where it was.
  void pauseStopsTheWholeTreeUntilResumed() {
    TickingRun run;
    ProcessRunner& runner = *run.runner;
    QTRY_VERIFY_WITH_TIMEOUT(run.AllTicking(), 20000);
    QVERIFY(!runner.Paused());
    QVERIFY(!runner.Resume());  // not paused

    QVERIFY(runner.Pause());
    QVERIFY(runner.Paused());
    QVERIFY(!runner.Pause());  // paused already
    QTRY_VERIFY_WITH_TIMEOUT(run.AllInState('T'), 20000);
    QVERIFY(run.FallsSilent());
    const std::map<qint64, long> stopped = run.counts;
    QTest::qWait(500);
    QVERIFY(run.AllInState('T'));
    QVERIFY(run.counts == stopped);
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);

    QVERIFY(runner.Resume());
    QVERIFY(!runner.Paused());
    QVERIFY(!runner.Resume());
    QTRY_VERIFY_WITH_TIMEOUT(run.NoneInState('T'), 20000);
    for (const qint64 pid : run.pids)
      QTRY_VERIFY_WITH_TIMEOUT(run.counts[pid] > stopped.at(pid), 20000);
  }

  // A paused converter is ended, by us or from outside, or we quit: nothing of its tree is
  // left, stopped or not, and the runner is no longer paused.
  void aPausedTreeEndsWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<ProcessRunner::Outcome>("outcome");
    QTest::addColumn<int>("code");
    QTest::newRow("terminated") << QStringLiteral("terminate") << ProcessRunner::Outcome::Killed
                                << 0;
    QTest::newRow("converter killed from outside")
        << QStringLiteral("kill") << ProcessRunner::Outcome::Crashed << int(SIGKILL);
    QTest::newRow("runner destroyed")
        << QStringLiteral("destroy") << ProcessRunner::Outcome::None << 0;
  }

  void aPausedTreeEndsWhole() {
    QFETCH(QString, how);
    QFETCH(ProcessRunner::Outcome, outcome);
    QFETCH(int, code);
    TickingRun run;
    QSignalSpy ready(run.runner.get(), &ProcessRunner::ready);
    QTRY_VERIFY_WITH_TIMEOUT(run.AllTicking(), 20000);
    QVERIFY(run.runner->Pause());
    QTRY_VERIFY_WITH_TIMEOUT(run.AllInState('T'), 20000);
    if (how == u"destroy") {
      run.runner.reset();
      for (const qint64 pid : run.pids)
        QTRY_VERIFY2_WITH_TIMEOUT(!Alive(pid), QByteArray::number(pid), 20000);
      return;
    }
    if (how == u"kill")
      QCOMPARE(kill(static_cast<pid_t>(run.pids.front()), SIGKILL), 0);
    else
      run.runner->Terminate();
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
    QVERIFY(!run.runner->Paused());
    QCOMPARE(run.runner->State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(run.runner->LastOutcome(), outcome);
    if (outcome == ProcessRunner::Outcome::Crashed) QCOMPARE(run.runner->LastExitCode(), code);
    // Ready only once the whole tree is gone.
    for (const qint64 pid : run.pids) QVERIFY2(!Alive(pid), QByteArray::number(pid));
    QVERIFY(!run.runner->Pause());
    QVERIFY(!run.runner->Resume());
  }

  void pauseAndResumeNeedARunningProcess() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    QVERIFY(!runner.Pause());
    QVERIFY(!runner.Resume());
    QVERIFY(!runner.Paused());
    RunToEnd(runner, Quoted(Script(QStringLiteral("done"), "exit 0\n")));
    QVERIFY(!runner.Pause());
    QVERIFY(!runner.Resume());
    QVERIFY(!runner.Paused());
    QProcess never;
    QVERIFY(!PauseProcessTree(never));
    QVERIFY(!ResumeProcessTree(never));
  }

  // Converters that start processes which keep running, each process announcing itself in
  // a line "pid N": how many lines each tree prints.
  static void Trees() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::newRow("child") << QByteArray("sleep 300 &\necho \"pid $!\"\necho \"pid $$\"\nwait\n")
                           << 2;
    QTest::newRow("deaf to TERM")
        << QByteArray("trap '' TERM\nsleep 300 &\necho \"pid $!\"\necho \"pid $$\"\nwait\n") << 2;
    QTest::newRow("grandchild") << QByteArray(
                                       "sh -c 'sleep 300 & echo \"pid $!\"; echo \"pid $$\"; wait' "
                                       "&\necho \"pid $$\"\nwait\n")
                                << 3;
    // Its parent gone at once, the grandchild is nobody's child in the converter's tree.
    QTest::newRow("double fork")
        << QByteArray("(sleep 300 & echo \"pid $!\")\necho \"pid $$\"\nexec sleep 300\n") << 2;
    // Out of the converter's process group, the signal to the group misses it.
    QTest::newRow("new session")
        << QByteArray("setsid sh -c 'echo \"pid $$\"; exec sleep 300' &\necho \"pid $$\"\nwait\n")
        << 2;
    // A daemon: a new session, and its parent gone.
    QTest::newRow("daemon")
        << QByteArray(
               "setsid sh -c 'sleep 300 & echo \"pid $!\"'\necho \"pid $$\"\nexec sleep 300\n")
        << 2;
  }

  void abortEndsTheConverterAndAllItStarted_data() { Trees(); }

  void abortEndsTheConverterAndAllItStarted() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    connect(&runner, &ProcessRunner::Read, this,
            [&](const OutputDelivery& d) { NotePid(d.text, pids); });
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    runner.SetCommandLine(Quoted(Script(QString::fromUtf8(QTest::currentDataTag()), body)));
    runner.Run();
    QTRY_COMPARE_WITH_TIMEOUT(pids.size(), std::size_t(count), 20000);
    for (const qint64 pid : pids) QVERIFY(Alive(pid));
    runner.Terminate();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    // The runner is ready only once nothing of the tree is left.
    for (const qint64 pid : pids) QVERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  // A converter that ends while what it started runs on: the rest of its tree ends with it,
  // and its status is told all the same.
  void whatTheConverterLeftEndsWithIt_data() { Trees(); }

  void whatTheConverterLeftEndsWithIt() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    connect(&runner, &ProcessRunner::Read, this,
            [&](const OutputDelivery& d) { NotePid(d.text, pids); });
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    // The converter's own process ends with status 6 once its tree is all there.
    const QByteArray ending =
        "exec sh -c 'while [ ! -e \"$0\" ]; do sleep 0.1; done; exit 6' \"$0.end\"\n";
    QByteArray converter = body;
    converter.replace("\nwait\n", "\n" + ending).replace("exec sleep 300\n", ending);
    const QString script = Script(QStringLiteral("ends-") + QTest::currentDataTag(), converter);
    runner.SetCommandLine(Quoted(script));
    runner.Run();
    QTRY_COMPARE_WITH_TIMEOUT(pids.size(), std::size_t(count), 20000);
    QFile(script + QStringLiteral(".end")).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QCOMPARE(runner.LastExitCode(), 6);
    for (const qint64 pid : pids) QVERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  void destroyingTheRunnerEndsTheConverterAndAllItStarted() {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    {
      ProcessRunner runner(CodePage::Utf8(), nullptr);
      connect(&runner, &ProcessRunner::Read, this,
              [&](const OutputDelivery& d) { NotePid(d.text, pids); });
      runner.SetCommandLine(Quoted(
          Script(QStringLiteral("left"),
                 "setsid sh -c 'echo \"pid $$\"; exec sleep 300' &\necho \"pid $$\"\nwait\n")));
      runner.Run();
      QTRY_COMPARE_WITH_TIMEOUT(pids.size(), std::size_t{2}, 20000);
    }
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  // Killed outright, we leave the converter's whole tree to its watchdog, which ends it.
  void theTreeDiesWithUsEvenKilledOutright_data() {
    Trees();
    QTest::newRow("converter alone") << QByteArray("echo \"pid $$\"\nexec sleep 300\n") << 1;
  }

  void theTreeDiesWithUsEvenKilledOutright() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    KillHostAndExpectTheTreeGone(
        Quoted(Script(QStringLiteral("orphan-") + QTest::currentDataTag(), body)), count);
  }

  // A setuid program loses the parent-death signal when it starts; the watchdog, which never
  // starts another program, still ends it. Handing a program to another user takes root.
  void aSetuidConverterDiesWithUsToo() {
    if (geteuid() != 0) QSKIP("only root can make a program another user's");
    const ScratchFolder scratch;
    const std::filesystem::path sleeper = scratch.Path() / "sleep-as-nobody";
    std::filesystem::copy_file("/bin/sleep", sleeper);
    constexpr uid_t kNobody = 65534;
    QVERIFY(chown(sleeper.c_str(), kNobody, kNobody) == 0);
    QVERIFY(chmod(sleeper.c_str(), 04755) == 0);
    QVERIFY(chmod(scratch.Path().c_str(), 0755) == 0);
    const QByteArray body = "echo \"pid $$\"\nexec '" + QByteArray(sleeper.c_str()) + "' 300\n";
    KillHostAndExpectTheTreeGone(Quoted(Script(QStringLiteral("setuid"), body)), 1,
                                 [this](qint64 pid) {
                                   QTRY_COMPARE(ProcessName(pid), QByteArray("sleep-as-nobody"));
                                   not_the_case_ = EffectiveUser(pid) != kNobody;
                                 });
    // Only a program that really runs as another user shows the case; one on a file system
    // mounted nosuid does not.
    if (not_the_case_) QSKIP("setuid programs do not change user here");
  }

  // A converter that reads its standard input to the end (ffmpeg given "-") must find it
  // empty and closed, not a terminal and not a pipe that nobody ever writes or closes.
  void standardInputIsEmptyAndClosed_data() {
    QTest::addColumn<bool>("redirect");
    QTest::newRow("captured") << true;
    QTest::newRow("forwarded") << false;
  }

  void standardInputIsEmptyAndClosed() {
    QFETCH(bool, redirect);
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.Console().redirect = redirect;
    const auto delivered = RunToEnd(runner, Quoted(Script(QStringLiteral("reader"),
                                                          "[ -t 0 ] && exit 4\n"
                                                          "[ -z \"$(cat)\" ] || exit 5\n"
                                                          "printf 'read to the end\\n'\n")));
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QCOMPARE(runner.LastExitCode(), 0);
    if (redirect) {
      QVERIFY(!delivered.empty());
      QCOMPARE(delivered.front().text, std::string("read to the end"));
    } else {
      QVERIFY(delivered.empty());
    }
  }

  void withoutRedirectNothingIsCaptured() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.Console().redirect = false;
    const auto delivered =
        RunToEnd(runner, Quoted(Script(QStringLiteral("quiet"), "printf 'to the terminal\\n'\n")));
    QVERIFY(delivered.empty());
    QVERIFY(runner.LastSucceeded());
  }

  void aFloodWithoutLineEndsArrivesWholeInLinesOfTheBound() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(
        runner, Quoted(Script(QStringLiteral("flood"), "head -c 300000 /dev/zero | tr '\\0' x\n")));
    // The last state of each line, in order, is the whole output.
    std::string whole;
    std::string line;
    for (const Delivered& d : delivered) {
      QVERIFY(d.text.size() <= kMaxLineBytes);
      if (d.startsOnNewLine) whole += line;
      line = d.text;
    }
    whole += line;
    QVERIFY(whole == std::string(300000, 'x'));
    QCOMPARE(delivered.back().text.size(), std::size_t{300000} % kMaxLineBytes);
  }
};

QTEST_MAIN(ProcessRunnerTest)
#include "process_runner_test.moc"

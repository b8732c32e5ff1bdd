#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/output_lines.h"
#include "runner/process_runner.h"

using namespace morvex;

namespace {

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Whether `pid` names a process that has not ended.
bool Alive(qint64 pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) != FALSE && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

// A failed check must not leave processes behind for the rest of the run.
struct KillLeftovers {
  const std::vector<qint64>& pids;
  ~KillLeftovers() {
    for (const qint64 pid : pids) {
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
      }
    }
  }
};

// The pids a child printed on a line, blank-separated.
std::vector<qint64> Pids(std::string_view line) {
  std::vector<qint64> pids;
  for (const QByteArray& field : QByteArray(line.data(), qsizetype(line.size())).split(' '))
    if (const qint64 pid = field.toLongLong(); pid > 0) pids.push_back(pid);
  return pids;
}

// The system's own text for an error code, as an error box shows it.
QString SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const QString message = QString::fromWCharArray(text, static_cast<qsizetype>(size)).trimmed();
  LocalFree(text);
  return message;
}

// The texts as a console shows them: a delivery that starts no new line is a newer state
// of the line before. A last empty line is the cursor waiting on a new one.
QStringList Screen(const std::vector<std::pair<bool, std::string>>& delivered) {
  QStringList lines;
  for (const auto& [startsOnNewLine, text] : delivered) {
    if (startsOnNewLine || lines.isEmpty())
      lines.append(QString::fromStdString(text));
    else
      lines.back() = QString::fromStdString(text);
  }
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

// A runner whose child ticks along with a copy of itself (the child's "ticks"), and what
// the two said: their pids, the child's first, and each one's last count.
struct TickingRun {
  std::vector<qint64> pids;
  const KillLeftovers leftovers{pids};
  std::map<qint64, long> counts;
  std::size_t arrivals = 0;
  QByteArray unfinished;
  std::unique_ptr<ProcessRunner> runner =
      std::make_unique<ProcessRunner>(CodePage::Utf8(), nullptr);

  explicit TickingRun(const std::string& commandLine) {
    // The raw bytes, cut into lines here: a delivered line may be cut at a portion's end.
    QObject::connect(runner.get(), &ProcessRunner::Arrived, runner.get(),
                     [this](const QByteArray& bytes) {
                       ++arrivals;
                       unfinished += bytes;
                       for (qsizetype end; (end = unfinished.indexOf('\n')) >= 0;) {
                         Note(unfinished.left(end));
                         unfinished.remove(0, end + 1);
                       }
                     });
    runner->SetCommandLine(commandLine);
    runner->Run();
  }

  void Note(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() == 2 && fields[0] == "pid") pids.push_back(fields[1].toLongLong());
    if (fields.size() == 3 && fields[0] == "tick")
      counts[fields[1].toLongLong()] = fields[2].toLong();
  }

  bool AllTicking() const { return pids.size() == 2 && counts.size() == 2; }

  // Waits for a while in which nothing arrives; false when none comes within 20 seconds.
  // What the tree wrote before it was suspended may still be on its way.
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

class ProcessRunnerWinTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir folder_;
  // The test child, copied where its path holds a blank and a Japanese character whose
  // second byte in code page 932 is a backslash.
  QString child_;

  std::string ChildLine(const QString& arguments) const {
    return Utf8(u'"' + child_ + QStringLiteral("\" ") + arguments);
  }

  // Runs `commandLine` to its end and returns the lines as a console would show them,
  // checking that no text comes after the runner reported ready.
  static QStringList RunToEnd(ProcessRunner& runner, const std::string& commandLine) {
    std::vector<std::pair<bool, std::string>> delivered;
    bool readyYet = false;
    bool lateRead = false;
    QObject context;
    QObject::connect(&runner, &ProcessRunner::Read, &context, [&](const OutputDelivery& d) {
      lateRead = lateRead || readyYet;
      delivered.emplace_back(d.StartsOnNewLine, d.text);
    });
    QObject::connect(&runner, &ProcessRunner::ready, &context, [&] { readyYet = true; });
    runner.SetCommandLine(commandLine);
    runner.Run();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(readyYet, 20000); }();
    QCoreApplication::processEvents();
    [&] { QVERIFY(!lateRead); }();
    return Screen(delivered);
  }

  // Starts `commandLine` and returns once the child printed the pids of its tree.
  static std::vector<qint64> StartTree(ProcessRunner& runner, const std::string& commandLine) {
    std::vector<qint64> pids;
    QObject context;
    QObject::connect(&runner, &ProcessRunner::Read, &context, [&](const OutputDelivery& d) {
      if (pids.empty()) pids = Pids(d.text);
    });
    runner.SetCommandLine(commandLine);
    runner.Run();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!pids.empty(), 20000); }();
    return pids;
  }

private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    const QString place = folder_.filePath(QStringLiteral("child 表"));
    QVERIFY(QDir().mkpath(place));
    child_ = QDir::toNativeSeparators(place + QStringLiteral("/child.exe"));
    QVERIFY(QFile::copy(QStringLiteral(MORVEX_CHILD_PROCESS), child_));
  }

  // The system hands the line over whole: no shell, no quoting by Qt, no code-page
  // surprises. In code page 932 a trail byte can be a backslash, right before a quote.
  void theCommandLineReachesTheChildVerbatim_data() {
    QTest::addColumn<const CodePage*>("codePage");
    QTest::newRow("utf-8") << &CodePage::Utf8();
    QTest::newRow("cp932") << &CodePage::Cp932();
  }

  void theCommandLineReachesTheChildVerbatim() {
    QFETCH(const CodePage*, codePage);
    const std::string line = ChildLine(QStringLiteral(
        "args \"a b\" 表 \"ソ 表\" %PATH% ^ & | \"q\\\"u\" x^&y>z \"\"  end\\ \"tail\\\\\""));
    ProcessRunner runner(*codePage, nullptr);
    const auto lines = RunToEnd(runner, codePage->FromUnicode(line));
    QVERIFY(runner.LastSucceeded());
    QCOMPARE(
        lines,
        QStringList(
            {QString::fromStdString(line),
             QStringLiteral("[a b][表][ソ 表][%PATH%][^][&][|][q\"u][x^&y>z][][end\\][tail\\]")}));
  }

  void deliversMergedOutputByTheConsoleRules() {
    // Standard error and output share one stream, in the order written; CR rewrites the
    // line, CR LF ends it, and the end of the stream delivers what is left.
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto lines = RunToEnd(runner, ChildLine(QStringLiteral("talk")));
    QCOMPARE(lines, QStringList({"xyc", "out", "crlf", "tail"}));
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QVERIFY(runner.LastSucceeded());
  }

  // An endless line arrives in lines of the bound, which together are the whole output.
  void aFloodWithoutLineEndsArrivesInBoundedLines() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto lines = RunToEnd(runner, ChildLine(QStringLiteral("flood 300000")));
    const auto bound = static_cast<qsizetype>(kMaxLineBytes);
    QCOMPARE(lines.size(), (300000 + bound - 1) / bound);
    for (const QString& line : lines) QVERIFY(line.size() <= bound);
    QCOMPARE(lines.join(QString()), QString(300000, u'x'));
  }

  void exitStatusAndCrashAreTold_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<ProcessRunner::Outcome>("outcome");
    QTest::addColumn<quint32>("code");
    QTest::newRow("status 3") << QStringLiteral("exit 3") << ProcessRunner::Outcome::Exited
                              << quint32{3};
    QTest::newRow("status 0") << QStringLiteral("exit 0") << ProcessRunner::Outcome::Exited
                              << quint32{0};
    QTest::newRow("access violation")
        << QStringLiteral("crash") << ProcessRunner::Outcome::Crashed << quint32{0xC0000005};
  }

  void exitStatusAndCrashAreTold() {
    QFETCH(QString, arguments);
    QFETCH(ProcessRunner::Outcome, outcome);
    QFETCH(quint32, code);
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    RunToEnd(runner, ChildLine(arguments));
    QCOMPARE(static_cast<quint32>(runner.LastExitCode()), code);
    QCOMPARE(runner.LastOutcome(), outcome);
    QCOMPARE(runner.LastSucceeded(), code == 0);
  }

  void runsAtIdlePriority() {
    // What the system is asked for: the line as it stands, at idle priority.
    const std::string line = ChildLine(QStringLiteral("priority"));
    QProcess process;
    QVERIFY(PrepareProcess(process, line, CodePage::Utf8(), {}).isEmpty());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    QProcess::CreateProcessArguments asked{nullptr,          nullptr, nullptr, nullptr,  TRUE,
                                           CREATE_NO_WINDOW, nullptr, nullptr, &startup, nullptr};
    process.createProcessArgumentsModifier()(&asked);
    QCOMPARE(QString::fromWCharArray(asked.arguments), QString::fromStdString(line));
    QCOMPARE(asked.flags & IDLE_PRIORITY_CLASS, DWORD{IDLE_PRIORITY_CLASS});

    // What the child finds.
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto lines = RunToEnd(runner, line);
    if (UnderWine() && lines == QStringList(QStringLiteral("0x20")))
      QSKIP(
          "Wine's CreateProcess ignores the priority class flags (\"ignoring some flags\"): "
          "every child runs at NORMAL_PRIORITY_CLASS");
    QCOMPARE(lines, QStringList(QStringLiteral("0x40")));  // IDLE_PRIORITY_CLASS
  }

  // A converter that reads its standard input to the end (ffmpeg given "-") must find it
  // empty and closed, neither a console nor a pipe that nobody ever writes or closes.
  void standardInputIsEmptyAndClosed_data() {
    QTest::addColumn<bool>("redirect");
    QTest::newRow("captured") << true;
    QTest::newRow("console of its own") << false;
  }

  void standardInputIsEmptyAndClosed() {
    QFETCH(bool, redirect);
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.Console().redirect = redirect;
    const auto lines = RunToEnd(runner, ChildLine(QStringLiteral("stdin")));
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QCOMPARE(runner.LastExitCode(), 0);
    QCOMPARE(lines, redirect ? QStringList(QStringLiteral("read to the end")) : QStringList());
  }

  // Qt alone says "Unknown error 0x000000c1." for a file that is no program: the system's
  // text for it names the program, and Qt's request for it is refused.
  void startFailuresRaiseWithTheSystemText_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<quint32>("error");
    QTest::newRow("missing program") << QByteArray() << quint32{ERROR_FILE_NOT_FOUND};
    QTest::newRow("not a program") << QByteArray("just text\r\n") << quint32{ERROR_BAD_EXE_FORMAT};
  }

  void startFailuresRaiseWithTheSystemText() {
    QFETCH(QByteArray, contents);
    QFETCH(quint32, error);
    const QString program = QDir::toNativeSeparators(
        folder_.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".exe")));
    if (!contents.isEmpty()) {
      QFile file(program);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(contents);
    }
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.SetCommandLine(Utf8(u'"' + program + QStringLiteral("\" -version")));
    QString message;
    try {
      runner.Run();
    } catch (const ProcessRunnerError& failure) {
      message = QString::fromUtf8(failure.what());
    }
    const QString expected = SystemText(error).replace(QStringLiteral("%1"), program);
    QVERIFY(!expected.isEmpty());
    QVERIFY2(message.contains(expected), qPrintable(message + QStringLiteral(" / ") + expected));
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Terminate());  // nothing to end
  }

  void terminateEndsTheChildButStillDeliversAndRunWhileWaitingRaises() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    pids = StartTree(runner, ChildLine(QStringLiteral("tree plain")));
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Run());
    runner.Terminate();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);  // until collected
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    QVERIFY(!runner.LastSucceeded());
  }

  // Each child prints its own pid and the pid of a sleeper it started, then sleeps.
  void abortEndsTheChildAndAllItStarted_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("plain") << QStringLiteral("plain");
    QTest::newRow("detached") << QStringLiteral("detached");
    QTest::newRow("orphaned grandchild") << QStringLiteral("orphan");
  }

  void abortEndsTheChildAndAllItStarted() {
    QFETCH(QString, how);
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    pids = StartTree(runner, ChildLine(QStringLiteral("tree ") + how));
    QCOMPARE(pids.size(), std::size_t{2});
    for (const qint64 pid : pids) QVERIFY(Alive(pid));
    runner.Terminate();
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  void destroyingTheRunnerEndsTheChildAndAllItStarted() {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    {
      ProcessRunner runner(CodePage::Utf8(), nullptr);
      pids = StartTree(runner, ChildLine(QStringLiteral("tree plain")));
      QCOMPARE(pids.size(), std::size_t{2});
      for (const qint64 pid : pids) QVERIFY(Alive(pid));
    }
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  // Both processes of the job stand still until resumed, and then go on where they were.
  void pauseSuspendsTheWholeTreeUntilResumed() {
    TickingRun run(ChildLine(QStringLiteral("ticks")));
    ProcessRunner& runner = *run.runner;
    QTRY_VERIFY_WITH_TIMEOUT(run.AllTicking(), 20000);
    QVERIFY(!runner.Resume());  // not paused

    QVERIFY(runner.Pause());
    QVERIFY(runner.Paused());
    QVERIFY(!runner.Pause());  // paused already
    QVERIFY(run.FallsSilent());
    const std::map<qint64, long> stopped = run.counts;
    QTest::qWait(500);
    QVERIFY(run.counts == stopped);
    for (const qint64 pid : run.pids) QVERIFY(Alive(pid));

    QVERIFY(runner.Resume());
    QVERIFY(!runner.Paused());
    QVERIFY(!runner.Resume());
    for (const qint64 pid : run.pids)
      QTRY_VERIFY_WITH_TIMEOUT(run.counts[pid] > stopped.at(pid), 20000);
  }

  // A paused child is ended, by us or from outside, or we quit: nothing of its job is left,
  // and the runner is no longer paused.
  void aPausedTreeEndsWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<ProcessRunner::Outcome>("outcome");
    QTest::newRow("terminated") << QStringLiteral("terminate") << ProcessRunner::Outcome::Killed;
    QTest::newRow("child ended from outside")
        << QStringLiteral("kill") << ProcessRunner::Outcome::Exited;
    QTest::newRow("runner destroyed") << QStringLiteral("destroy") << ProcessRunner::Outcome::None;
  }

  void aPausedTreeEndsWhole() {
    QFETCH(QString, how);
    QFETCH(ProcessRunner::Outcome, outcome);
    TickingRun run(ChildLine(QStringLiteral("ticks")));
    QSignalSpy ready(run.runner.get(), &ProcessRunner::ready);
    QTRY_VERIFY_WITH_TIMEOUT(run.AllTicking(), 20000);
    QVERIFY(run.runner->Pause());
    QVERIFY(run.FallsSilent());
    if (how == u"destroy") {
      run.runner.reset();
    } else {
      if (how == u"kill") {
        HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(run.pids.front()));
        QVERIFY(child != nullptr);
        QVERIFY(TerminateProcess(child, 3) != FALSE);
        CloseHandle(child);
      } else {
        run.runner->Terminate();
        QVERIFY(!run.runner->Paused());
      }
      QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
      QVERIFY(!run.runner->Paused());
      QCOMPARE(run.runner->State(), ProcessRunner::ProcessState::psReady);
      QCOMPARE(run.runner->LastOutcome(), outcome);
      if (how == u"kill") QCOMPARE(run.runner->LastExitCode(), 3);
      QVERIFY(!run.runner->Pause());
      QVERIFY(!run.runner->Resume());
    }
    for (const qint64 pid : run.pids)
      QTRY_VERIFY2_WITH_TIMEOUT(!Alive(pid), QByteArray::number(pid), 20000);
  }

  void pauseAndResumeNeedARunningProcess() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    QVERIFY(!runner.Pause());
    QVERIFY(!runner.Resume());
    RunToEnd(runner, ChildLine(QStringLiteral("exit 0")));
    QVERIFY(!runner.Pause());
    QVERIFY(!runner.Resume());
    QVERIFY(!runner.Paused());
    QProcess never;
    QVERIFY(!PauseProcessTree(never));
    QVERIFY(!ResumeProcessTree(never));
  }

  // As if morvex were ended from the task manager: nothing of ours runs to clean up, and
  // only the system's closing of the job's handle ends the tree.
  void theChildAndAllItStartedDieWithTheHostKilledOutright() {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    QProcess host;
    // The host takes its line in UTF-8 through its ANSI arguments: the child's own path
    // is plain ASCII.
    const QString line = u'"' + QDir::toNativeSeparators(QStringLiteral(MORVEX_CHILD_PROCESS)) +
                         QStringLiteral("\" tree plain");
    host.start(QStringLiteral(MORVEX_RUNNER_HOST), {line}, QIODevice::ReadOnly);
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 20000);
    pids = Pids(host.readLine().trimmed().toStdString());
    QCOMPARE(pids.size(), std::size_t{2});
    for (const qint64 pid : pids) QVERIFY(Alive(pid));
    host.kill();  // TerminateProcess
    QVERIFY(host.waitForFinished());
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }
};

QTEST_MAIN(ProcessRunnerWinTest)
#include "process_runner_win_test.moc"

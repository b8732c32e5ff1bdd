/*
 * Exercises ProcessRunner against small shell scripts written into a temporary folder. The tests
 * cover merged output and its delivery as lines, argument quoting and raw bytes, exit and crash
 * outcomes, idle priority, start failures, standard input, and ending a converter together with
 * everything it started. RunToEnd is the common path: it connects to Read and ready, runs a
 * command line, waits for ready, and fails if any delivery arrives after it. The process-tree
 * tests read the pids a script prints and check them with Alive, while KillLeftovers kills any
 * that survive when a check fails early.
 */
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/process_runner.h"
#include "tests/support/scratch_folder.h"

using namespace morvex;

namespace {

// A copy of one delivery. When startsOnNewLine is false, the text is a later state of the line
// delivered before, as after a CR rewrite.
struct Delivered {
  std::string text;
  bool startsOnNewLine;
};

// Whether `pid` is a live process. A zombie has ended: it only waits to be collected,
// which in a container whose first process never collects may not happen at all.
bool Alive(qint64 pid) {
  // kill with signal 0 only probes. Failing with EPERM means the process exists but belongs to
  // someone else; any other failure means it is gone.
  if (kill(static_cast<pid_t>(pid), 0) != 0) return errno == EPERM;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  // The name in /proc/<pid>/stat is in parentheses and may itself hold ')' or blanks, so the state
  // letter is taken two bytes past the last ')'. For example, "12 (sh) S ..." gives 'S'.
  const qsizetype nameEnd = fields.lastIndexOf(')');
  // A line too short to hold the state is taken as alive, leaning toward a process that still
  // needs killing.
  if (nameEnd < 0 || nameEnd + 2 >= fields.size()) return true;
  const char state = fields[nameEnd + 2];
  return state != 'Z' && state != 'X';
}

// The pids a test converter printed on its first line, blank-separated.
std::vector<qint64> Pids(std::string_view line) {
  std::vector<qint64> pids;
  // Fields that are not positive numbers, such as empty ones from doubled blanks, are skipped. For
  // example, "41 42" gives {41, 42}.
  for (const QByteArray& field : QByteArray(line.data(), qsizetype(line.size())).split(' '))
    if (const qint64 pid = field.toLongLong(); pid > 0) pids.push_back(pid);
  return pids;
}

// A failed check must not leave processes behind for the rest of the run.
struct KillLeftovers {
  // A reference, so pids filled in after construction are still seen when the guard is destroyed
  // at the end of the test.
  const std::vector<qint64>& pids;
  ~KillLeftovers() {
    for (const qint64 pid : pids)
      if (Alive(pid)) kill(static_cast<pid_t>(pid), SIGKILL);
  }
};

}  // namespace

class ProcessRunnerTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir folder_;

  // Writes an executable sh script, or returns an empty path if the file cannot be created.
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
    // Wraps the path in double quotes, in the file system's encoding, for the runner's command
    // line.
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
      // A delivery after ready is remembered here and checked only once pending events have been
      // handled.
      lateRead = lateRead || readyYet;
      delivered.push_back({std::string(d.text), d.StartsOnNewLine});
    });
    QObject::connect(&runner, &ProcessRunner::ready, &context, [&] { readyYet = true; });
    runner.SetCommandLine(commandLine);
    runner.Run();
    // QTRY_ and QVERIFY expand to a bare return, so they sit in lambdas that return void while
    // this function returns a vector. QTest still records any failure.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(readyYet, 20000); }();
    // Handles events still queued after ready, so a late Read would show up before the check.
    QCoreApplication::processEvents();
    [&] { QVERIFY(!lateRead); }();
    return delivered;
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
    // CR returns to the line start and xy overwrites ab, leaving xyc. Joining the texts with '|'
    // keeps a match from spanning two deliveries.
    QVERIFY2(all.find("xyc|") != std::string::npos, all.c_str());
    QVERIFY2(all.find("out|") != std::string::npos, all.c_str());
    // The tail has no line end and arrives only when the stream ends.
    QCOMPARE(delivered.back().text, std::string("tail"));
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QVERIFY(runner.LastSucceeded());
  }

  void argumentsArriveAsQuotedWithoutAnyExpansion() {
    const QString script =
        Script(QStringLiteral("args"), "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    // The runner's quoting decides the arguments, with no shell expansion. Double quotes keep the
    // blank, backslash escapes $ and quotes, and the single-quoted star and the backticks stay
    // literal.
    const auto delivered =
        RunToEnd(runner, Quoted(script) + " \"a b\" \"\\$HOME\" '*' \"表 \\\"q\\\"\" `x`");
    QCOMPARE(QString::fromStdString(delivered.back().text),
             QStringLiteral("[a b][$HOME][*][表 \"q\"][`x`]"));
  }

  void exitStatusAndCrashAreTold() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    RunToEnd(runner, Quoted(Script(QStringLiteral("fail"), "exit 3\n")));
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    QCOMPARE(runner.LastExitCode(), 3);
    QVERIFY(!runner.LastSucceeded());
    // The script signals itself with SEGV, which the runner reports as a crash rather than an exit
    // status.
    RunToEnd(runner, Quoted(Script(QStringLiteral("crash"), "kill -SEGV $$\n")));
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Crashed);
    QVERIFY(!runner.LastSucceeded());
  }

  void runsAtIdlePriority() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(runner, Quoted(Script(QStringLiteral("nice"), "nice\n")));
    // nice with no arguments prints the niceness it runs at, and 19 is the lowest priority.
    QCOMPARE(delivered.front().text, std::string("19"));
  }

  void startFailuresRaiseWithTheSystemText() {
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    runner.SetCommandLine(Quoted(folder_.filePath(QStringLiteral("missing"))));
    // A missing program and an unclosed quote both throw from Run, and the runner stays ready.
    // Terminate with nothing running throws too.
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
    // The thrown message carries the system's own error text.
    QVERIFY2(message.contains(QStringLiteral("No such file")), qPrintable(message));
  }

  // Names that are no text, Shift-JIS and Latin-1 ones beside their U+FFFD twin, reach the
  // program byte for byte, and so does the program's own name; the child is still set up
  // as every converter is (idle priority here).
  void argumentBytesThatAreNoTextArriveUnchanged() {
    // A folder of its own: QTemporaryDir cannot remove a file whose name is no text.
    const ScratchFolder scratch;
    const std::string program = scratch.Path().native() + "/conv\x82\xA0";
    // The script writes each argument on its own line to a file beside itself, then prints its
    // niceness.
    std::ofstream(program, std::ios::binary)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nnice\n";
    QVERIFY(chmod(program.c_str(), 0700) == 0);
    const std::string sjis = "\x82\xA0\x82\xA2.avi";
    const std::string latin1 = "caf\xE9.avi";
    // The UTF-8 form of U+FFFD after caf, which must stay distinct from the Latin-1 byte it would
    // replace if the names were decoded.
    const std::string twin = "caf\xEF\xBF\xBD.avi";

    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered =
        RunToEnd(runner, '"' + program + "\" \"" + sjis + "\" '" + latin1 + "' " + twin + " -");
    QVERIFY(runner.LastSucceeded());
    QVERIFY(!delivered.empty());
    QCOMPARE(delivered.front().text, std::string("19"));
    std::ifstream written(program + ".args", std::ios::binary);
    const std::string arguments{std::istreambuf_iterator<char>(written), {}};
    // Each argument arrives as its exact bytes, one per line and in order.
    QCOMPARE(arguments, sjis + "\n" + latin1 + "\n" + twin + "\n-\n");
  }

  // With such bytes the child runs the program itself, so a program that is not there shows
  // as a converter that failed, saying why, rather than as a failure to start.
  void aMissingProgramWithByteArgumentsEndsWith127AndSaysWhy() {
    const QString missing = folder_.filePath(QStringLiteral("missing"));
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    const auto delivered = RunToEnd(runner, Quoted(missing) + " caf\xE9.avi");
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Exited);
    // The child exits with 127 when it cannot run the program. Its message names the file in the
    // file system's encoding.
    QCOMPARE(runner.LastExitCode(), 127);
    QVERIFY(!delivered.empty());
    QCOMPARE(delivered.front().text, "morvex: cannot run " +
                                         QFile::encodeName(missing).toStdString() +
                                         ": No such file or directory");
  }

  void terminateKillsButStillDeliversAndRunWhileWaitingRaises() {
    // exec replaces the shell with sleep, so the process keeps running after its one line of
    // output.
    const QString script = Script(QStringLiteral("slow"), "printf 'started\\n'\nexec sleep 30\n");
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    std::vector<std::string> texts;
    connect(&runner, &ProcessRunner::Read, this,
            [&](const OutputDelivery& d) { texts.emplace_back(d.text); });
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    runner.SetCommandLine(Quoted(script));
    runner.Run();
    // Run returns at once with the runner waiting, and a second Run while waiting throws.
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);
    QVERIFY_THROWS_EXCEPTION(ProcessRunnerError, runner.Run());
    QTRY_VERIFY(!texts.empty());
    runner.Terminate();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);  // until collected
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    // Output read before the kill is still delivered.
    QCOMPARE(texts.front(), std::string("started"));
  }

  // Each converter prints its own pid and the pid of what it started, then runs on.
  void abortEndsTheConverterAndAllItStarted_data() {
    QTest::addColumn<QByteArray>("body");
    // In the first row TERM would end the script. The second ignores TERM, so ending it needs more
    // than that signal. In the third the subshell exits and leaves its sleep behind, no longer a
    // child of the script, whose pid then belongs to an exec'd sleep.
    QTest::newRow("child") << QByteArray("sleep 300 &\nprintf '%s %s\\n' $$ $!\nwait\n");
    QTest::newRow("deaf to TERM") << QByteArray(
        "trap '' TERM\nsleep 300 &\nprintf '%s %s\\n' $$ $!\nwait\n");
    QTest::newRow("orphaned grandchild")
        << QByteArray("(sleep 300 & printf '%s %s\\n' $$ $!)\nexec sleep 300\n");
  }

  void abortEndsTheConverterAndAllItStarted() {
    QFETCH(QByteArray, body);
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    ProcessRunner runner(CodePage::Utf8(), nullptr);
    connect(&runner, &ProcessRunner::Read, this, [&](const OutputDelivery& d) {
      // Only the first delivery is parsed. Its two pids are the script's shell ($$ even inside the
      // subshell) and the background sleep.
      if (pids.empty()) pids = Pids(d.text);
    });
    QSignalSpy ready(&runner, &ProcessRunner::ready);
    runner.SetCommandLine(Quoted(Script(QString::fromUtf8(QTest::currentDataTag()), body)));
    runner.Run();
    QTRY_COMPARE(pids.size(), std::size_t{2});
    for (const qint64 pid : pids) QVERIFY(Alive(pid));
    runner.Terminate();
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psWaiting);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(runner.State(), ProcessRunner::ProcessState::psReady);
    QCOMPARE(runner.LastOutcome(), ProcessRunner::Outcome::Killed);
    // Each pid is polled, since a killed process may take a moment to go. Alive counts zombies as
    // gone.
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  void destroyingTheRunnerEndsTheConverterAndAllItStarted() {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    {
      ProcessRunner runner(CodePage::Utf8(), nullptr);
      connect(&runner, &ProcessRunner::Read, this, [&](const OutputDelivery& d) {
        if (pids.empty()) pids = Pids(d.text);
      });
      runner.SetCommandLine(
          Quoted(Script(QStringLiteral("left"), "sleep 300 &\nprintf '%s %s\\n' $$ $!\nwait\n")));
      runner.Run();
      QTRY_COMPARE(pids.size(), std::size_t{2});
    }
    // Leaving the block destroys the runner, which must end the script and its sleep without
    // Terminate being called.
    for (const qint64 pid : pids) QTRY_VERIFY2(!Alive(pid), QByteArray::number(pid));
  }

  void theConverterDiesWithItsParentEvenKilledOutright() {
    std::vector<qint64> pids;
    const KillLeftovers leftovers{pids};
    QProcess host;
    host.start(QStringLiteral(MORVEX_RUNNER_HOST),
               {QString::fromStdString(Quoted(
                   Script(QStringLiteral("orphan"), "printf '%s\\n' $$\nexec sleep 300\n")))});
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    QTRY_VERIFY(host.canReadLine());
    // The host's first output line is the script's pid, which the exec'd sleep keeps.
    pids = Pids(host.readLine().trimmed().toStdString());
    QCOMPARE(pids.size(), std::size_t{1});
    QVERIFY(Alive(pids.front()));
    // SIGKILL lets the host run no code of its own, so the converter's end cannot come from the
    // host shutting down.
    kill(static_cast<pid_t>(host.processId()), SIGKILL);
    QVERIFY(host.waitForFinished());
    QTRY_VERIFY(!Alive(pids.front()));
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
    // Exit 4 would mean stdin is a terminal, and exit 5 that it held data. cat returning at all
    // shows stdin was closed; otherwise RunToEnd would time out.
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
      // Forwarded output goes to the terminal, so nothing is delivered.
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
      // Output with no line end is cut at kMaxLineBytes, so no delivery is longer than that.
      QVERIFY(d.text.size() <= kMaxLineBytes);
      // A delivery on a new line closes the previous line, whose last text joins the whole.
      // Otherwise the delivery replaces that line.
      if (d.startsOnNewLine) whole += line;
      line = d.text;
    }
    whole += line;
    QVERIFY(whole == std::string(300000, 'x'));
    // The last piece holds the remainder, 300000 modulo kMaxLineBytes bytes.
    QCOMPARE(delivered.back().text.size(), std::size_t{300000} % kMaxLineBytes);
  }
};

QTEST_MAIN(ProcessRunnerTest)
#include "process_runner_test.moc"

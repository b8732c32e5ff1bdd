// Drives a real main window the way the user would, and measures it.
//
//   morvex_window_bench commands EXE FILES...
//       Prints the converter command line the program at EXE builds for each file, one a
//       line, with the presets and the output folder it would start with.
//   morvex_window_bench flood CONVERTER [BYTES] [RUNS]
//       One file through a converter that floods its output (default 100,000,000 bytes),
//       RUNS times (default 5): how fast the window takes the text in, and the longest
//       time it handles no event meanwhile.
//   morvex_window_bench memory CONVERTER [FILES] [ROWS]
//       FILES listed files (default 10000) run through a converter that ends at once;
//       ROWS > 0 aborts the run after that many rows (default 0: every row). Reports the
//       peak resident memory of this process.
//   morvex_window_bench intake CONVERTER MODE [AMOUNT]
//       One file through the fake converter in MODE: "unbroken" (AMOUNT bytes, default
//       32,000,000, without any line end) or "crlines" (AMOUNT progress lines, default
//       1,000,000, each ending in a CR alone). Reports the processor time of this process
//       and its peak resident memory during the run, the longest text the window was given,
//       and the size and the last line of the row's log.
//
// Results are printed for people, and once more as "RESULT name=value" lines for scripts.
// The converter is expected to be the stand-in of tests/support: its mode goes to it through
// the environment.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "bench/bench_window.h"
#include "bench/event_gap_probe.h"
#include "bench/process_figures.h"
#include "runner/process_runner.h"

using namespace morvex;
using namespace morvex::bench;

namespace {

constexpr double kBytesPerMb = 1e6;
constexpr std::int64_t kDefaultFloodBytes = 100'000'000;
constexpr int kDefaultFloodRuns = 5;
constexpr int kDefaultFiles = 10'000;
constexpr int kSettleMs = 300;
// The control loops are watched at least this long, and at most this long.
constexpr int kMinControlMs = 2'000;
constexpr int kMaxControlMs = 5'000;
constexpr std::int64_t kBusyHandlerNs = 50'000;

QString PresetFile() {
  return QStringLiteral(MORVEX_BENCH_DATA_DIR "/setting.ini");
}

void Result(const char* name, double value) {
  std::printf("RESULT %s=%.3f\n", name, value);
}

double Mb(std::int64_t kb) {
  return static_cast<double>(kb) / 1024.0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the run command from inside the application's event loop, as a click would, and
// returns the wall time in seconds until the run it began is over. `before` and `after` run
// right around it.
template <typename Before, typename After>
double TimedRun(TForm1& form, Before before, After after) {
  double seconds = 0;
  bool over = false;
  QElapsedTimer wall;
  const auto finish = [&] {
    if (over) return;
    over = true;
    seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    after();
    QCoreApplication::quit();
  };
  const QMetaObject::Connection ended = QObject::connect(&form, &TForm1::runEnded, &form, finish);
  QTimer::singleShot(0, &form, [&] {
    before();
    wall.start();
    form.Invoke(&TForm1::G1Click);
    // Nothing began, or it is over already.
    if (!form.RunUnderWay()) finish();
  });
  QCoreApplication::exec();
  QObject::disconnect(ended);
  return seconds;
}

void PrintGap(const char* title, const EventGapProbe::Gap& gap) {
  std::printf(
      "  %-27s %8.1f ms, ending %.0f ms in: running %.1f, waiting for a processor "
      "%.1f, asleep or blocked %.1f\n",
      title, gap.Ms(), gap.EndMs(), gap.RunningMs(), gap.WaitingForCpuMs(), gap.BlockedMs());
}

void PrintRunning(const char* title, const EventGapProbe::Gap& gap) {
  std::printf("  %-27s %8.1f ms, in a gap of %.1f ms ending %.0f ms in\n", title, gap.RunningMs(),
              gap.Ms(), gap.EndMs());
}

// The stretches with the most running time, placed on the monotonic clock (perf's
// `-k CLOCK_MONOTONIC` timestamps) and among `marks`, monotonic times of what the run went
// through (e.g. each row's end), when there are any.
void PrintMostRunning(const EventGapProbe& probe, const std::vector<std::int64_t>& marks,
                      const char* markName) {
  std::printf("  stretches with the most running time (start on the monotonic clock):\n");
  for (const EventGapProbe::Gap& gap : probe.MostRunning()) {
    const std::int64_t start = probe.StartMonotonicNs() + gap.endNs - gap.wallNs;
    std::printf("    %6.1f ms running of %6.1f ms, %.6f s to %.6f s", gap.RunningMs(), gap.Ms(),
                static_cast<double>(start) / 1e9, static_cast<double>(start + gap.wallNs) / 1e9);
    if (!marks.empty()) {
      const auto after = std::upper_bound(marks.begin(), marks.end(), start);
      const auto inside = std::upper_bound(marks.begin(), marks.end(), start + gap.wallNs);
      std::printf(", %td %s before it%s", after - marks.begin(), markName,
                  inside != after ? ", one more inside it" : "");
    }
    std::printf("\n");
  }
}

// With BENCH_GAP_FILE set, appends the probe's intervals with much running time to that
// file, one a line: "gap LABEL START_NS END_NS RUNNING_NS" on the monotonic clock, after a
// line "thread TID" naming the watched thread. bench/run lines them up with perf's samples.
void WriteNoted(const EventGapProbe& probe, const std::string& label) {
  const char* name = std::getenv("BENCH_GAP_FILE");
  if (name == nullptr || *name == '\0') return;
  std::ofstream file(name, std::ios::app);
  file << "thread " << gettid() << '\n';
  for (const EventGapProbe::Gap& gap : probe.Noted()) {
    const std::int64_t end = probe.StartMonotonicNs() + gap.endNs;
    file << "gap " << label << ' ' << end - gap.wallNs << ' ' << end << ' ' << gap.runningNs
         << '\n';
  }
}

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The same probe on the same thread while no window work runs, for as long as the run took
// (within limits): an idle event loop, and one kept busy by handlers of 50 us each. Their
// longest gaps are what this machine alone does to a thread that never holds up its loop.
struct Controls {
  int watchedMs = 0;
  EventGapProbe::Gap idle;
  EventGapProbe::Gap busy;
  // Running time that no handler of ours spent: the host taking the processor away.
  EventGapProbe::Gap busyRunning;
};

Controls WatchControls(double runSeconds, const std::string& label) {
  Controls controls;
  controls.watchedMs =
      std::clamp(static_cast<int>(runSeconds * 1000), kMinControlMs, kMaxControlMs);
  EventGapProbe probe;
  probe.Start();
  Settle(controls.watchedMs);
  probe.Stop();
  controls.idle = probe.Longest();

  QTimer busy;
  busy.setInterval(0);
  QObject::connect(&busy, &QTimer::timeout, [] {
    QElapsedTimer spin;
    spin.start();
    while (spin.nsecsElapsed() < kBusyHandlerNs) {
    }
  });
  busy.start();
  probe.Start();
  Settle(controls.watchedMs);
  probe.Stop();
  busy.stop();
  controls.busy = probe.Longest();
  controls.busyRunning = probe.LongestRunning();
  WriteNoted(probe, label);
  return controls;
}

void PrintControls(const Controls& controls) {
  std::printf("  for comparison, watched for %d ms each:\n", controls.watchedMs);
  PrintGap("idle event loop", controls.idle);
  PrintGap("loop of 50 us handlers", controls.busy);
  PrintRunning("most running, 50 us loop", controls.busyRunning);
}

void PrintMethod() {
  std::printf(
      "  method: a 1 ms precise QTimer on the window's thread stamps each firing; the\n"
      "          longest interval between two firings is the longest stretch without any\n"
      "          event handled (nested event loops included). Intervals are split by\n"
      "          /proc/thread-self/schedstat into running / waiting for a processor / the\n"
      "          rest; time the virtual machine's host takes away shows in any of them.\n");
}

int Commands(const std::string& exe, const std::vector<std::string>& files) {
  QuietDialogs dialogs;
  const auto settings = LoadProgramSettings(exe);
  auto form = MakeProgramWindow(exe, files, dialogs, *settings);
  form->AddCommandLineFiles();
  std::vector<std::string> inputs;
  for (int row = 0; row < form->RowCount(); ++row) inputs.push_back(form->InputPath(row));
  const DiskSameFileTest disk(CodePage::System());
  for (const BuiltCommandLine& built : PlanBatch(form->CurrentChoices(), BatchUse::Run, inputs,
                                                 NativePathStyle(), CodePage::System(), disk))
    std::cout << built.command_line << '\n';
  return 0;
}

int Flood(const QString& converter, std::int64_t bytes, int runs) {
  BenchWindow window(converter, PresetFile());
  TForm1& form = window.form();
  form.AddFiles({window.folder() + QStringLiteral("/input.mp4")});
  form.show();
  Settle(kSettleMs);

  qputenv("MORVEX_FAKE_CONVERTER", "flood");
  qputenv("MORVEX_FAKE_BYTES", QByteArray::number(static_cast<qlonglong>(bytes)));
  std::int64_t deliveries = 0;
  QObject::connect(form.JvCreateProcess1, &ProcessRunner::Read,
                   [&deliveries](const OutputDelivery&) { ++deliveries; });
  // The progress line as the converter's end leaves it; the run's end resets it after.
  QString percentAtEnd;
  QObject::connect(form.JvCreateProcess1, &ProcessRunner::ready, &form,
                   [&] { percentAtEnd = form.Label7->text(); });

  const double mb = static_cast<double>(bytes) / kBytesPerMb;
  std::printf("Output flood: %.1f MB of converter text (1 MB = 10^6 bytes) per run, %d runs\n", mb,
              runs);
  std::vector<double> rates;
  std::vector<double> gaps;
  std::vector<double> runningGaps;
  double totalSeconds = 0;
  EventGapProbe::Gap worst;
  EventGapProbe::Gap worstRunning;
  std::unique_ptr<EventGapProbe> worstRunningProbe;
  for (int run = 1; run <= runs; ++run) {
    deliveries = 0;
    auto probe = std::make_unique<EventGapProbe>();
    double ownCpu = 0;
    double childCpu = 0;
    const double seconds = TimedRun(
        form,
        [&] {
          ownCpu = OwnCpuSeconds();
          childCpu = ChildrenCpuSeconds();
          probe->Start();
        },
        [&] {
          probe->Stop();
          ownCpu = OwnCpuSeconds() - ownCpu;
          childCpu = ChildrenCpuSeconds() - childCpu;
        });
    totalSeconds += seconds;
    rates.push_back(mb / seconds);
    gaps.push_back(probe->Longest().Ms());
    runningGaps.push_back(probe->LongestRunning().RunningMs());
    WriteNoted(*probe, "flood_run" + std::to_string(run));
    if (probe->Longest().wallNs > worst.wallNs) worst = probe->Longest();
    std::printf(
        "  run %d: %.3f s, %6.1f MB/s, %lld texts, processor %.3f s window / %.3f s "
        "converter, longest gap %.1f ms, most running %.1f ms, gaps > 16/50/100 ms: "
        "%lld/%lld/%lld\n",
        run, seconds, mb / seconds, static_cast<long long>(deliveries), ownCpu, childCpu,
        probe->Longest().Ms(), probe->LongestRunning().RunningMs(),
        static_cast<long long>(probe->GapsOver16Ms()),
        static_cast<long long>(probe->GapsOver50Ms()),
        static_cast<long long>(probe->GapsOver100Ms()));
    if (probe->LongestRunning().runningNs > worstRunning.runningNs) {
      worstRunning = probe->LongestRunning();
      worstRunningProbe = std::move(probe);
    }
  }
  const Controls controls = WatchControls(totalSeconds, "flood_control");

  std::printf("  taken in, median             %8.1f MB/s   (target >= 50 MB/s)\n", Median(rates));
  std::printf("  longest event gap, median    %8.1f ms     (target <= 50 ms)\n", Median(gaps));
  std::printf("  most running in a gap, median %7.1f ms     (target <= 16 ms)\n",
              Median(runningGaps));
  PrintGap("worst gap of all runs", worst);
  PrintGap("most running of all runs", worstRunning);
  if (worstRunningProbe) PrintMostRunning(*worstRunningProbe, {}, "");
  PrintControls(controls);
  PrintMethod();
  std::printf("  end of last run: percentage shown \"%s\", then the message \"%s\"\n",
              percentAtEnd.toUtf8().constData(), window.dialogs().lastMessage.toUtf8().constData());
  Result("flood_mb_per_s", Median(rates));
  Result("flood_longest_gap_ms", Median(gaps));
  Result("flood_worst_gap_ms", worst.Ms());
  Result("flood_longest_running_ms", Median(runningGaps));
  Result("flood_worst_running_ms", worstRunning.RunningMs());
  Result("flood_busy_control_running_ms", controls.busyRunning.RunningMs());
  Result("flood_idle_control_gap_ms", controls.idle.Ms());
  Result("flood_busy_control_gap_ms", controls.busy.Ms());
  return 0;
}

int Memory(const QString& converter, int files, int rows) {
  const MemoryFigures atStart = ReadMemoryFigures();
  BenchWindow window(converter, PresetFile());
  TForm1& form = window.form();

  double addMs = 0;
  {
    // The bench's own list is gone before anything is measured: only the program's counts.
    QStringList paths;
    paths.reserve(files);
    const QString pattern = window.folder() + QStringLiteral("/ビデオ/2024 夏の旅行/clip_%1.mp4");
    for (int i = 0; i < files; ++i) paths << pattern.arg(i, 5, 10, QLatin1Char('0'));
    QElapsedTimer adding;
    adding.start();
    form.AddFiles(paths);
    addMs = static_cast<double>(adding.nsecsElapsed()) / 1e6;
  }
  form.show();
  Settle(kSettleMs);
  const MemoryFigures listed = ReadMemoryFigures();

  qputenv("MORVEX_FAKE_CONVERTER", "quick");
  int done = 0;
  std::vector<std::int64_t> rowEnds;
  rowEnds.reserve(static_cast<std::size_t>(files));
  QObject::connect(form.JvCreateProcess1, &ProcessRunner::ready, &form, [&] {
    rowEnds.push_back(MonotonicNs());
    ++done;
    // Queued, so that it lands between this row and the next.
    if (rows > 0 && done == rows)
      QTimer::singleShot(0, &form, [&form] { form.Invoke(&TForm1::S1Click); });
  });
  EventGapProbe probe;
  double ownCpu = 0;
  const double seconds = TimedRun(
      form,
      [&] {
        ownCpu = OwnCpuSeconds();
        probe.Start();
      },
      [&] {
        probe.Stop();
        ownCpu = OwnCpuSeconds() - ownCpu;
      });
  const MemoryFigures atEnd = ReadMemoryFigures();
  WriteNoted(probe, "memory_run");
  const Controls controls = WatchControls(seconds, "memory_control");
  const double msPerRow = done > 0 ? seconds * 1000 / done : 0.0;

  std::printf("Memory: %d files listed, %d rows run%s\n", form.FileCount(), done,
              rows > 0 ? " (then aborted)" : "");
  std::printf("  listing the files           %8.1f ms\n", addMs);
  std::printf(
      "  run                         %8.3f s, %.2f ms per row, window processor "
      "time %.2f ms per row\n",
      seconds, msPerRow, done > 0 ? ownCpu * 1000 / done : 0.0);
  std::printf("  resident at start           %8.1f MB (MB = 2^20 bytes here)\n",
              Mb(atStart.residentKb));
  std::printf("  peak resident, files listed %8.1f MB\n", Mb(listed.peakResidentKb));
  std::printf("  peak resident, after run    %8.1f MB   (target <= 40 MB)\n",
              Mb(atEnd.peakResidentKb));
  std::printf("  resident after run          %8.1f MB\n", Mb(atEnd.residentKb));
  PrintGap("longest event gap", probe.Longest());
  PrintGap("most running in a gap", probe.LongestRunning());
  std::printf("  (target for the running part: <= 16 ms)\n");
  std::printf("  gaps over 16 / 50 / 100 ms  %lld / %lld / %lld; running over 16 ms: %lld\n",
              static_cast<long long>(probe.GapsOver16Ms()),
              static_cast<long long>(probe.GapsOver50Ms()),
              static_cast<long long>(probe.GapsOver100Ms()),
              static_cast<long long>(probe.RunningOver16Ms()));
  PrintMostRunning(probe, rowEnds, "rows ended");
  PrintControls(controls);
  std::printf("  end of run: message \"%s\"\n", window.dialogs().lastMessage.toUtf8().constData());
  Result("memory_peak_mb", Mb(atEnd.peakResidentKb));
  Result("memory_listed_peak_mb", Mb(listed.peakResidentKb));
  Result("memory_rows", done);
  Result("memory_ms_per_row", msPerRow);
  Result("memory_longest_gap_ms", probe.Longest().Ms());
  Result("memory_longest_running_ms", probe.LongestRunning().RunningMs());
  Result("memory_busy_control_running_ms", controls.busyRunning.RunningMs());
  Result("memory_idle_control_gap_ms", controls.idle.Ms());
  Result("memory_busy_control_gap_ms", controls.busy.Ms());
  return 0;
}

// The last line of the file at `path`, without its line end.
std::string LastLineOf(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary | std::ios::ate);
  const std::streamoff size = file.tellg();
  const std::streamoff from = std::max<std::streamoff>(0, size - 4096);
  file.seekg(from);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  while (!tail.empty() && tail.back() == '\n') tail.pop_back();
  const std::size_t start = tail.rfind('\n');
  return start == std::string::npos ? tail : tail.substr(start + 1);
}

int Intake(const QString& converter, const std::string& mode, std::int64_t amount) {
  BenchWindow window(converter, PresetFile());
  TForm1& form = window.form();
  form.AddFiles({window.folder() + QStringLiteral("/input.mp4")});
  form.show();
  Settle(kSettleMs);

  const bool lines = mode == "crlines";
  qputenv("MORVEX_FAKE_CONVERTER", QByteArray::fromStdString(mode));
  qputenv(lines ? "MORVEX_FAKE_LINES" : "MORVEX_FAKE_BYTES",
          QByteArray::number(static_cast<qlonglong>(amount)));
  std::int64_t texts = 0;
  std::size_t longest = 0;
  QObject::connect(form.JvCreateProcess1, &ProcessRunner::Read,
                   [&](const OutputDelivery& delivery) {
                     ++texts;
                     longest = std::max(longest, delivery.text.size());
                   });

  const MemoryFigures before = ReadMemoryFigures();
  const bool peakReset = ResetPeakResident();
  double ownCpu = 0;
  double childCpu = 0;
  const double seconds = TimedRun(
      form,
      [&] {
        ownCpu = OwnCpuSeconds();
        childCpu = ChildrenCpuSeconds();
      },
      [&] {
        ownCpu = OwnCpuSeconds() - ownCpu;
        childCpu = ChildrenCpuSeconds() - childCpu;
      });
  const MemoryFigures after = ReadMemoryFigures();

  if (texts == 0) {
    std::fprintf(stderr, "morvex_window_bench: the converter was not run: \"%s\"\n",
                 window.dialogs().lastMessage.toUtf8().constData());
    return 1;
  }
  const QFileInfoList logs = QDir(window.logFolder()).entryInfoList(QDir::Files);
  const qint64 logBytes = logs.size() == 1 ? logs.front().size() : -1;
  const std::string lastLine = logs.size() == 1 ? LastLineOf(logs.front().filePath()) : "";

  const char* fill = std::getenv("MORVEX_FAKE_FILL");
  std::printf("Intake, %s: %lld %s%s%s\n", mode.c_str(), static_cast<long long>(amount),
              lines ? "progress lines ending in a CR alone" : "bytes without any line end",
              lines || fill == nullptr || *fill == '\0' ? "" : ", fill: ",
              lines || fill == nullptr ? "" : fill);
  std::printf("  run                         %8.3f s\n", seconds);
  std::printf("  processor time, morvex      %8.3f s%s\n", ownCpu,
              lines ? "" : "     (target < 1 s for 32 MB)");
  std::printf("  processor time, converter   %8.3f s\n", childCpu);
  std::printf("  resident before the run     %8.1f MB (MB = 2^20 bytes here)\n",
              Mb(before.residentKb));
  std::printf("  peak resident %-13s %8.1f MB   (target < 60 MB)\n",
              peakReset ? "during run" : "of process", Mb(after.peakResidentKb));
  std::printf("  texts delivered             %8lld, the longest %zu bytes\n",
              static_cast<long long>(texts), longest);
  std::printf("  the row's log               %8lld bytes, ending \"%s\"\n",
              static_cast<long long>(logBytes), lastLine.c_str());
  std::printf("  end of run: message \"%s\"\n", window.dialogs().lastMessage.toUtf8().constData());
  Result("intake_seconds", seconds);
  Result("intake_cpu_s", ownCpu);
  Result("intake_converter_cpu_s", childCpu);
  Result("intake_resident_before_mb", Mb(before.residentKb));
  Result("intake_peak_mb", Mb(after.peakResidentKb));
  Result("intake_texts", static_cast<double>(texts));
  Result("intake_longest_text", static_cast<double>(longest));
  Result("intake_log_bytes", static_cast<double>(logBytes));
  const std::string summary = QCoreApplication::applicationName().toStdString() + ": 変換しました";
  Result("intake_log_summary", lastLine == summary ? 1 : 0);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: morvex_window_bench commands EXE FILES...\n"
               "       morvex_window_bench flood CONVERTER [BYTES] [RUNS]\n"
               "       morvex_window_bench memory CONVERTER [FILES] [ROWS]\n"
               "       morvex_window_bench intake CONVERTER unbroken|crlines [AMOUNT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  try {
    const std::string& command = args[0];
    if (command == "commands") return Commands(args[1], {args.begin() + 2, args.end()});
    const QString converter = QString::fromLocal8Bit(args[1].c_str());
    if (command == "flood")
      return Flood(converter, args.size() > 2 ? std::stoll(args[2]) : kDefaultFloodBytes,
                   args.size() > 3 ? std::stoi(args[3]) : kDefaultFloodRuns);
    if (command == "intake" && args.size() > 2)
      return Intake(converter, args[2],
                    args.size() > 3        ? std::stoll(args[3])
                    : args[2] == "crlines" ? 1'000'000
                                           : 32'000'000);
    if (command == "memory")
      return Memory(converter, args.size() > 2 ? std::stoi(args[2]) : kDefaultFiles,
                    args.size() > 3 ? std::stoi(args[3]) : 0);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "morvex_window_bench: %s\n", error.what());
    return 1;
  }
  return Usage();
}

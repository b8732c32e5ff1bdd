// Stands in for ffmpeg in the window tests and the benchmarks, as one program on every system
// instead of a script that only a POSIX shell runs. It is copied or linked into a program
// folder as the converter and behaves by what it is asked.
//
// For the tests:
//   -version            prints a version text in CR LF lines, counting its runs in "runs"
//   -i INPUT ... OUTPUT  notes INPUT in "calls.log", prints a duration and two progress
//                        lines, and writes OUTPUT; by INPUT's name: "bad" fails, "slow" waits
//                        to be killed, "crash" dies as if it crashed, "segv" prints an
//                        ordinary line and dies of a segmentation fault (an access violation
//                        on Windows), "silent" succeeds without writing, "vanish" removes the
//                        output folder first
// A file "mode" beside it overrides all that: "silent" exits at once, "hang" never answers.
//
// For the benchmarks, by the environment, which it inherits from the window that starts it:
// it writes converter-like text to its standard error and, when it has arguments, a few
// bytes to the last one, the output, so that the file counts as converted, then exits 0.
//   MORVEX_FAKE_CONVERTER=flood  the banner, a duration line, then progress lines ending in
//                                CR with a log line ending in LF now and then, as fast as
//                                it can, until MORVEX_FAKE_BYTES bytes are written
//                                (default 100,000,000)
//   MORVEX_FAKE_CONVERTER=unbroken
//                                the banner, a duration line, then MORVEX_FAKE_BYTES bytes
//                                (default 32,000,000) without any CR or LF: the encoder's
//                                log lines with blanks for their LFs, or with
//                                MORVEX_FAKE_FILL=progress progress lines with blanks for
//                                their CRs, or with MORVEX_FAKE_FILL=blanks blanks alone
//   MORVEX_FAKE_CONVERTER=crlines
//                                the banner, a duration line, then MORVEX_FAKE_LINES
//                                progress lines (default 1,000,000) each ending in a CR
//                                alone, and no line end after the last
//   MORVEX_FAKE_CONVERTER=quick  (or any other value) the banner, a duration line, a few
//                                progress lines and a closing log line: a file converted
//                                at once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/program_arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
fs::path OwnFolder(char**) {
  std::wstring path(32768, L'\0');
  const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(size);
  return fs::path(path).parent_path();
}

fs::path FromUtf8(const std::string& bytes) {
  return fs::path(std::u8string(bytes.begin(), bytes.end()));
}

[[noreturn]] void Crash() {
  // An exit code in the exception range is what a crashed program leaves on Windows.
  TerminateProcess(GetCurrentProcess(), 0xC0000005);
  std::abort();
}

[[noreturn]] void SegmentationFault() {
  Crash();
}
#else
// Started by its full path, as the converter always is.
fs::path OwnFolder(char** argv) {
  return fs::absolute(fs::path(argv[0])).parent_path();
}

fs::path FromUtf8(const std::string& bytes) {
  return fs::path(bytes);
}

[[noreturn]] void Crash() {
  std::raise(SIGKILL);
  std::abort();
}

[[noreturn]] void SegmentationFault() {
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
  std::abort();
}
#endif

// Each call reaches the reader at once: Windows' C library buffers standard error when it
// is a pipe.
bool WriteAll(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
  return std::fflush(stderr) == 0 && written;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// ---- The tests' converter -----------------------------------------------------------------

[[noreturn]] void WaitToBeKilled(int seconds) {
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::exit(0);
}

bool Has(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Version(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path runs = folder / "runs";
  const int run = std::atoi(ReadFile(runs).c_str()) + 1;
  std::ofstream(runs, std::ios::binary) << run << '\n';
  Print("ffmpeg version fake-" + std::to_string(run) + " Copyright (c) the makers\r\n");
  Print("arguments:" + std::to_string(arguments.size()) + ":" + arguments[0] + "\r\n");
  Print("libavutil      58.  2.100\n");
  return 0;
}

int Convert(const fs::path& folder, const std::vector<std::string>& arguments) {
  const std::string& input = arguments[1];
  std::ofstream(folder / "calls.log", std::ios::binary | std::ios::app) << input << '\n';
  WriteAll("  Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\n");
  if (Has(input, "segv")) {
    WriteAll("    encoder         : Lavc59.37.100 aac\n");
    SegmentationFault();
  }
  WriteAll("frame=1 time=00:00:01.00 bitrate=1\r");
  if (Has(input, "slow")) WaitToBeKilled(30);
  if (Has(input, "crash")) Crash();
  WriteAll("frame=2 time=00:00:04.00 bitrate=1\r");
  if (Has(input, "bad")) {
    WriteAll(input + ": Invalid data found when processing input\n");
    return 1;
  }
  if (Has(input, "silent")) return 0;
  const fs::path output = FromUtf8(arguments.back());
  std::error_code ignored;
  if (Has(input, "vanish")) fs::remove_all(output.parent_path(), ignored);
  std::ofstream out(output, std::ios::binary);
  out << "converted";
  return out.flush() ? 0 : 1;
}

// ---- The benchmarks' converter ------------------------------------------------------------

constexpr std::size_t kDefaultFloodBytes = 100'000'000;
constexpr std::size_t kDefaultUnbrokenBytes = 32'000'000;
constexpr long kDefaultCrLines = 1'000'000;
constexpr std::size_t kChunkBytes = 256 * 1024;
// One log line after this many progress lines, as an encoder's statistics would come.
constexpr int kProgressPerLogLine = 40;
constexpr double kDurationSeconds = 600.0;
constexpr int kQuickProgressLines = 5;

constexpr std::string_view kBanner =
    "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
    "  built with gcc 12 (Debian 12.2.0-14+deb12u1)\n"
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'input.mp4':\n"
    "  Metadata:\n"
    "    major_brand     : isom\n"
    "  Duration: 00:10:00.00, start: 0.000000, bitrate: 1205 kb/s\n"
    "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
    "1280x720, 1070 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
    "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, "
    "128 kb/s (default)\n"
    "Stream mapping:\n"
    "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
    "  Stream #0:1 -> #0:1 (aac (native) -> aac (native))\n"
    "Press [q] to stop, [?] for help\n"
    "Output #0, mp4, to 'output.mp4':\n";

// Writes `value` into `field`, right-aligned: zero-padded or blank-padded.
void PutNumber(char* field, int width, long value, char pad) {
  for (int i = width - 1; i >= 0; --i) {
    field[i] = value > 0 || i == width - 1 ? static_cast<char>('0' + value % 10) : pad;
    value /= 10;
  }
}

// A progress line as the converter prints it, rewritten in place: formatting every line
// anew would make this program, not the window, the bottleneck of the flood.
class ProgressLine {
public:
  ProgressLine() {
    frame_ = text_.find("frame=") + 6;
    size_ = text_.find("size=") + 5;
    time_ = text_.find("time=") + 5;
  }

  // The line for `frame` of a file of kDurationSeconds, `fraction` of which is done.
  std::string_view For(long frame, double fraction) {
    const auto centiseconds = static_cast<long>(fraction * kDurationSeconds * 100);
    const long seconds = centiseconds / 100;
    PutNumber(&text_[frame_], 6, frame, ' ');
    PutNumber(&text_[size_], 8, frame * 5, ' ');
    PutNumber(&text_[time_], 2, seconds / 3600, '0');
    PutNumber(&text_[time_ + 3], 2, seconds / 60 % 60, '0');
    PutNumber(&text_[time_ + 6], 2, seconds % 60, '0');
    PutNumber(&text_[time_ + 9], 2, centiseconds % 100, '0');
    return text_;
  }

private:
  std::string text_ =
      "frame=     0 fps=250 q=28.0 size=       0kB time=00:00:00.00 bitrate=1205.3kbits/s "
      "speed=9.87x    \r";
  std::size_t frame_;
  std::size_t size_;
  std::size_t time_;
};

void AppendLog(std::string& out, long frame) {
  char line[160];
  const int length = std::snprintf(
      line, sizeof line,
      "[libx264 @ 0x55d0c0a3e2c0] frame=%6ld QP=23.41 NAL=2 Slice:P Poc:%ld I:12 P:210 "
      "SKIP:1098 size=1234 bytes\n",
      frame, (frame * 2) % 256);
  out.append(line, static_cast<std::size_t>(length));
}

int Flood(std::size_t total) {
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  chunk.append(kBanner);
  std::size_t sent = 0;
  long frame = 0;
  ProgressLine progress;
  while (sent < total) {
    while (chunk.size() < kChunkBytes) {
      ++frame;
      // The position runs from the start to the end of the file over the whole flood.
      const double fraction = static_cast<double>(sent + chunk.size()) / static_cast<double>(total);
      chunk.append(progress.For(frame, std::min(fraction, 1.0)));
      if (frame % kProgressPerLogLine == 0) AppendLog(chunk, frame);
    }
    const std::size_t size = std::min(chunk.size(), total - sent);
    if (!WriteAll({chunk.data(), size})) return 1;
    sent += size;
    chunk.clear();
  }
  return 0;
}

enum class Fill { Text, Progress, Blanks };

// `total` bytes with no line end at all, after the banner: the encoder's log lines, or the
// progress lines, with their line ends made blanks, or blanks alone.
int Unbroken(std::size_t total, Fill fill) {
  if (!WriteAll(kBanner)) return 1;
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  std::size_t sent = 0;
  long frame = 0;
  ProgressLine progress;
  while (sent < total) {
    if (fill == Fill::Blanks) {
      chunk.assign(kChunkBytes, ' ');
    } else {
      chunk.clear();
      while (chunk.size() < kChunkBytes) {
        ++frame;
        const double fraction =
            static_cast<double>(sent + chunk.size()) / static_cast<double>(total);
        if (fill == Fill::Progress) {
          chunk.append(progress.For(frame, std::min(fraction, 1.0)));
        } else {
          AppendLog(chunk, frame);
        }
        chunk.back() = ' ';
      }
    }
    const std::size_t size = std::min(chunk.size(), total - sent);
    if (!WriteAll({chunk.data(), size})) return 1;
    sent += size;
  }
  return 0;
}

// `lines` progress lines, each ending in a CR alone, after the banner.
int CrLines(long lines) {
  std::string chunk;
  chunk.reserve(kChunkBytes + 256);
  chunk.append(kBanner);
  ProgressLine progress;
  for (long frame = 1; frame <= lines; ++frame) {
    chunk.append(progress.For(frame, static_cast<double>(frame) / static_cast<double>(lines)));
    if (chunk.size() >= kChunkBytes || frame == lines) {
      if (!WriteAll(chunk)) return 1;
      chunk.clear();
    }
  }
  return 0;
}

std::size_t SizeFromEnvironment(const char* name, std::size_t fallback) {
  const char* value = std::getenv(name);
  return value == nullptr ? fallback : static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
}

int Quick() {
  std::string text(kBanner);
  ProgressLine progress;
  for (int i = 1; i <= kQuickProgressLines; ++i) {
    text.append(progress.For(i * 3000L, static_cast<double>(i) / kQuickProgressLines));
  }
  text.append(
      "\nvideo:50123kB audio:9378kB subtitle:0kB other streams:0kB global headers:0kB "
      "muxing overhead: 0.212345%\n");
  return WriteAll(text) ? 0 : 1;
}

int BenchText(std::string_view mode) {
  if (mode == "flood") return Flood(SizeFromEnvironment("MORVEX_FAKE_BYTES", kDefaultFloodBytes));
  if (mode == "unbroken") {
    const char* fill = std::getenv("MORVEX_FAKE_FILL");
    const std::string_view chosenFill = fill == nullptr ? "" : fill;
    return Unbroken(SizeFromEnvironment("MORVEX_FAKE_BYTES", kDefaultUnbrokenBytes),
                    chosenFill == "blanks"     ? Fill::Blanks
                    : chosenFill == "progress" ? Fill::Progress
                                               : Fill::Text);
  }
  if (mode == "crlines") {
    return CrLines(static_cast<long>(SizeFromEnvironment("MORVEX_FAKE_LINES", kDefaultCrLines)));
  }
  return Quick();
}

// The converted file: a few bytes, which is all the window looks for.
bool WriteBenchOutput(const std::string& path) {
  std::ofstream out(FromUtf8(path), std::ios::binary);
  out << "fake";
  return static_cast<bool>(out.flush());
}

int BenchConvert(std::string_view mode, const std::vector<std::string>& arguments) {
  const int status = BenchText(mode);
  if (status != 0 || arguments.empty()) return status;
  return WriteBenchOutput(arguments.back()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Exactly the bytes written here: the C runtime would turn every LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  // In UTF-8 whatever the system's code page.
  const std::vector<std::string> arguments =
      morvex::ProgramArguments(argc, argv, morvex::CodePage::Utf8());
  if (const char* benchMode = std::getenv("MORVEX_FAKE_CONVERTER")) {
    return BenchConvert(benchMode, arguments);
  }
  const fs::path folder = OwnFolder(argv);
  const std::string mode = ReadFile(folder / "mode");
  if (mode.starts_with("silent")) return 0;
  if (mode.starts_with("hang")) WaitToBeKilled(300);
  if (arguments.size() == 1 && arguments[0] == "-version") return Version(folder, arguments);
  if (arguments.size() >= 3 && arguments[0] == "-i") return Convert(folder, arguments);
  WriteAll("fake converter: unexpected arguments\n");
  return 2;
}

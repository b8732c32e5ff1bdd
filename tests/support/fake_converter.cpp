// Stands in for ffmpeg in the window tests, as one program on every system instead of a
// script that only a POSIX shell runs. It is copied into a test's program folder as the
// converter and behaves by what it is asked:
//
//   -version            prints a version text in CR LF lines, counting its runs in "runs"
//   -i INPUT ... OUTPUT  notes INPUT in "calls.log", prints a duration and two progress
//                        lines, and writes OUTPUT; by INPUT's name: "bad" fails, "slow" waits
//                        to be killed, "crash" dies as if it crashed, "segv" prints an
//                        ordinary line and dies of a segmentation fault (an access violation
//                        on Windows), "silent" succeeds without writing, "vanish" removes the
//                        output folder first
//
// A file "mode" beside it overrides all that: "silent" exits at once, "hang" never answers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

void Say(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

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
  Say("  Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\n");
  if (Has(input, "segv")) {
    Say("    encoder         : Lavc59.37.100 aac\n");
    SegmentationFault();
  }
  Say("frame=1 time=00:00:01.00 bitrate=1\r");
  if (Has(input, "slow")) WaitToBeKilled(30);
  if (Has(input, "crash")) Crash();
  Say("frame=2 time=00:00:04.00 bitrate=1\r");
  if (Has(input, "bad")) {
    Say(input + ": Invalid data found when processing input\n");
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
  const fs::path folder = OwnFolder(argv);
  const std::string mode = ReadFile(folder / "mode");
  if (mode.starts_with("silent")) return 0;
  if (mode.starts_with("hang")) WaitToBeKilled(300);
  if (arguments.size() == 1 && arguments[0] == "-version") return Version(folder, arguments);
  if (arguments.size() >= 3 && arguments[0] == "-i") return Convert(folder, arguments);
  Say("fake converter: unexpected arguments\n");
  return 2;
}

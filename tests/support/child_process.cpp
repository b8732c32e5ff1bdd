// A console program for the process runner's Windows tests: it does what its first
// argument asks, and prints what the runner's child can see of itself.
//
//   args ...        prints its command line as the system handed it over, then each
//                   argument after "args" in brackets, in UTF-8 lines
//   talk            writes to standard error and output as a converter does, CR and all
//   flood COUNT     writes COUNT x's and no line end
//   exit CODE       ends with status CODE
//   crash           dies of an access violation, as a crashing converter does
//   priority        prints its priority class in hex
//   stdin           reads standard input to its end: status 4 when it is a console, 5
//                   when it held anything, 6 when it cannot be read; else it says so
//   tree HOW        starts a copy of itself that sleeps, prints its own pid and the copy's
//                   and sleeps too; HOW is "plain", "detached" (no console, a process
//                   group of its own) or "orphan" (started by a go-between that ends)
//   spawn           the go-between: starts a sleeping copy and ends with its pid as status
//   sleep           sleeps for five minutes
//   ticks           starts a copy of itself writing to the same output, "ticks copy"; each
//                   of the two prints "pid N" and then "tick N COUNT" lines, COUNT going up
//                   every few milliseconds, for five minutes
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_arguments.h"
#include "text/utf8.h"

namespace {

void Write(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Started by its own full path, with no handles passed on. Returns the new pid or 0.
DWORD StartCopy(const wchar_t* mode, DWORD flags) {
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::wstring line = L"\"" + self + L"\" " + mode;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                      &startup, &started))
    return 0;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return started.dwProcessId;
}

// Started as StartCopy does, but writing to our own standard output and error.
bool StartCopySharingOutput(const wchar_t* mode) {
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::wstring line = L"\"" + self + L"\" " + mode;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started))
    return false;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

int Ticks(bool copy) {
  // Each line in one write: the lines of the two never mix.
  const std::string self = std::to_string(GetCurrentProcessId());
  Write(stdout, "pid " + self + "\n");
  if (!copy && !StartCopySharingOutput(L"ticks copy")) return 7;
  constexpr long kMostTicks = 5 * 60 * 50;
  for (long count = 1; count <= kMostTicks; ++count) {
    Write(stdout, "tick " + self + " " + std::to_string(count) + "\n");
    Sleep(20);
  }
  return 0;
}

[[noreturn]] void Sleep300() {
  Sleep(300'000);
  std::exit(0);
}

LONG WINAPI EndAtOnce(EXCEPTION_POINTERS*) {
  // No debugger and no error box: the process ends with the exception's code.
  return EXCEPTION_EXECUTE_HANDLER;
}

int Tree(const std::string& how) {
  DWORD sleeper = 0;
  if (how == "orphan") {
    const DWORD between = StartCopy(L"spawn", 0);
    HANDLE process =
        between ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, between)
                : nullptr;
    if (process == nullptr) return 7;
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &sleeper);
    CloseHandle(process);
  } else {
    sleeper =
        StartCopy(L"sleep", how == "detached" ? DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP : 0);
  }
  if (sleeper == 0) return 7;
  Write(stdout, std::to_string(GetCurrentProcessId()) + " " + std::to_string(sleeper) + "\n");
  Sleep300();
}

int ReadStandardInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD consoleMode = 0;
  if (GetConsoleMode(input, &consoleMode)) return 4;
  char buffer[256];
  DWORD got = 0;
  std::size_t total = 0;
  bool read = false;
  while ((read = ReadFile(input, buffer, sizeof(buffer), &got, nullptr) != FALSE) && got > 0)
    total += got;
  // The end shows as a read of nothing, or as a broken pipe once the writer is gone.
  const bool atEnd = read || GetLastError() == ERROR_BROKEN_PIPE;
  if (total > 0) return 5;
  if (!atEnd) return 6;
  Write(stdout, "read to the end\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Byte for byte: no LF becomes CR LF on the way out.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string> arguments =
      morvex::ProgramArguments(argc, argv, morvex::CodePage::Utf8());
  const std::string mode = !arguments.empty() ? arguments[0] : std::string();
  const std::string value = arguments.size() > 1 ? arguments[1] : std::string();

  if (mode == "args") {
    std::string listed;
    for (std::size_t i = 1; i < arguments.size(); ++i) listed += "[" + arguments[i] + "]";
    Write(stdout, morvex::Utf16ToUtf8(reinterpret_cast<const char16_t*>(GetCommandLineW())) + "\n" +
                      listed + "\n");
    return 0;
  }
  if (mode == "talk") {
    Write(stderr, "abc\rxy\n");
    Write(stdout, "out\n");
    Write(stderr, "crlf\r\n");
    Write(stdout, "tail");
    return 0;
  }
  if (mode == "flood") {
    Write(stdout, std::string(std::strtoul(value.c_str(), nullptr, 10), 'x'));
    return 0;
  }
  if (mode == "exit") return static_cast<int>(std::strtoul(value.c_str(), nullptr, 0));
  if (mode == "crash") {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndAtOnce);
    // Through a pointer the compiler cannot see is null, so the write really happens.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 0;
  }
  if (mode == "priority") {
    char text[16];
    std::snprintf(text, sizeof(text), "%#lx\n", GetPriorityClass(GetCurrentProcess()));
    Write(stdout, text);
    return 0;
  }
  if (mode == "stdin") return ReadStandardInput();
  if (mode == "tree") return Tree(value);
  if (mode == "spawn") return static_cast<int>(StartCopy(L"sleep", 0));
  if (mode == "sleep") Sleep300();
  if (mode == "ticks") return Ticks(value == "copy");
  Write(stderr, "child_process: unknown mode\n");
  return 2;
}

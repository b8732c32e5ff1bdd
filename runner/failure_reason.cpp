/*
 * Says in UTF-8 why a converter did not convert its file, and builds the line an unattended run
 * prints for that file. FailureReasonText takes the first reason that applies. A crash comes
 * first, named by exception code or by signal according to CrashNaming. After that come a fatal
 * write message, then a missing, empty or unrenamed output after status 0, then the last line
 * printed, then the exit status. FailedFileLine removes the path from the front of the reason so
 * that the file is named only once.
 */
#include "runner/failure_reason.h"

#include <cstdint>
#include <cstdio>

#ifdef __linux__
#include <csignal>
#endif

namespace morvex {

namespace {

struct SignalName {
  int number;
  const char* name;
};

// Linux's numbers, the same on every system this program is built for there.
constexpr SignalName kSignalNames[] = {
    {1, "SIGHUP"},   {2, "SIGINT"},   {3, "SIGQUIT"},  {4, "SIGILL"},   {5, "SIGTRAP"},
    {6, "SIGABRT"},  {7, "SIGBUS"},   {8, "SIGFPE"},   {9, "SIGKILL"},  {10, "SIGUSR1"},
    {11, "SIGSEGV"}, {12, "SIGUSR2"}, {13, "SIGPIPE"}, {14, "SIGALRM"}, {15, "SIGTERM"},
    {24, "SIGXCPU"}, {25, "SIGXFSZ"}, {31, "SIGSYS"},
};

#ifdef __linux__
// Checked only in Linux builds, so a system whose signal numbers differ from the table fails to
// build.
static_assert(SIGHUP == 1 && SIGINT == 2 && SIGQUIT == 3 && SIGILL == 4 && SIGTRAP == 5 &&
              SIGABRT == 6 && SIGBUS == 7 && SIGFPE == 8 && SIGKILL == 9 && SIGUSR1 == 10 &&
              SIGSEGV == 11 && SIGUSR2 == 12 && SIGPIPE == 13 && SIGALRM == 14 && SIGTERM == 15 &&
              SIGXCPU == 24 && SIGXFSZ == 25 && SIGSYS == 31);
#endif

constexpr const char* kCrashed = "変換プログラムが異常終了しました";

std::string CrashText(int code, CrashNaming naming) {
  std::string text = kCrashed;
  if (naming == CrashNaming::ExceptionCode) {
    char hex[16];
    // Going through uint32_t makes a negative code print as exactly eight hex digits.
    std::snprintf(hex, sizeof hex, "0x%08X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return text + " (例外コード " + hex + ")";
  }
  text += " (シグナル " + std::to_string(code);
  // A number missing from the table keeps only the number. Signal 11 gives "(シグナル 11: SIGSEGV)"
  // and signal 17 gives "(シグナル 17)".
  for (const SignalName& signal : kSignalNames)
    if (signal.number == code) return text + ": " + signal.name + ")";
  return text + ")";
}

}  // namespace

CrashNaming NativeCrashNaming() {
#ifdef _WIN32
  return CrashNaming::ExceptionCode;
#else
  return CrashNaming::Signal;
#endif
}

std::string FailureReasonText(const ConverterFailure& failure, CrashNaming naming) {
  if (failure.crashed) return CrashText(failure.code, naming);
  if (!failure.fatalMessage.empty()) return std::string(failure.fatalMessage);
  // Status 0: what the converter printed last was no complaint.
  if (failure.code == 0) {
    switch (failure.evidence) {
      case ConversionEvidence::OutputMissing:
        return "出力ファイルがありません";
      case ConversionEvidence::OutputEmpty:
        return "出力ファイルが空です";
      case ConversionEvidence::OutputNotPlaced:
        return "変換した出力ファイルの名前を変えられませんでした";
      // Any other evidence falls through to the converter's last line.
      default:
        break;
    }
  }
  if (!failure.lastLine.empty()) return std::string(failure.lastLine);
  return "終了コード " + std::to_string(failure.code);
}

std::string FailedFileLine(std::string_view program, std::string_view path,
                           std::string_view utf8Reason, const CodePage& cp) {
  const std::string decoded = cp.ToUnicode(path);
  // With a UTF-8 code page the path's raw bytes are shown, so a name that does not decode still
  // matches its file; otherwise the decoded text is shown.
  const std::string shown = cp.IsUtf8() ? std::string(path) : decoded;
  // ffmpeg begins many of its messages with the input's name, which the line gives already.
  for (const std::string& name : {shown, decoded}) {
    const std::string prefix = name + ": ";
    // The reason must be longer than the prefix, so a reason that is only "<path>: " is kept
    // whole.
    if (utf8Reason.size() > prefix.size() && utf8Reason.starts_with(prefix)) {
      utf8Reason.remove_prefix(prefix.size());
      break;
    }
  }
  std::string line(program);
  line += ": ";
  line += shown;
  line += ": ";
  line += utf8Reason;
  return line;
}

}  // namespace morvex

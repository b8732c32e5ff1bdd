#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/process_stat.h"
#include "platform/process_watchdog.h"

extern char** environ;

namespace morvex {

namespace {

constexpr int kCannotRun = 127;

// Async-signal-safe.
void WriteError(const char* text) {
  std::size_t size = ::strlen(text);
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// No function on the way to the exec below may mark our stack for AddressSanitizer: the
// marks are made in the memory the child shares with us, and no return ever clears them.
[[noreturn, gnu::no_sanitize_address]] void Fail(const char* what, int error) {
  const char* reason = ::strerrordesc_np(error);
  WriteError("morvex: ");
  WriteError(what);
  WriteError(": ");
  WriteError(reason != nullptr ? reason : "unknown error");
  WriteError("\n");
  ::_exit(kCannotRun);
}

// A plain fork by the system call itself: the C library's fork would run its fork handlers
// and update its own state, here in the memory we share with the program.
pid_t ForkPlainly() {
#if defined(__s390__) || defined(__s390x__)
  return static_cast<pid_t>(::syscall(SYS_clone, 0, SIGCHLD));
#else
  return static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
#endif
}

struct OwnProgram {
  int fd = -1;
  int error = 0;
};

// The file this process runs, opened once: even should it be replaced on disk meanwhile,
// the watchdog is the very program that starts it.
const OwnProgram& Program() {
  static const OwnProgram program = [] {
    OwnProgram opened;
    opened.fd = ::open("/proc/self/exe", O_PATH | O_CLOEXEC);
    if (opened.fd < 0) opened.error = errno;
    return opened;
  }();
  return program;
}

// A decimal number that is the whole of `text`, within `limit`.
bool ParseNumber(const char* text, long limit, long& value) {
  value = 0;
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + (*text - '0');
    if (value > limit) return false;
  }
  return true;
}

// Runs before main in every program that starts converters, so that the program started
// again as a watchdog does nothing else. Anything short of what SplitInChild hands over
// (the pipe, and the converter as our own child) goes on to main as usual.
[[gnu::constructor]] void EnterWatchdogWhenAsked(int argc, char** argv, char**) {
  if (argc != 4 || ::strcmp(argv[1], kProcessWatchdogArgument) != 0) return;
  long alive = 0;
  long converter = 0;
  if (!ParseNumber(argv[2], 1L << 30, alive) || alive <= STDERR_FILENO ||
      !ParseNumber(argv[3], 1L << 30, converter) || converter <= 1)
    return;
  struct stat pipe {};
  if (::fstat(static_cast<int>(alive), &pipe) != 0 || !S_ISFIFO(pipe.st_mode)) return;
  siginfo_t ignored{};
  if (::waitid(P_PID, static_cast<id_t>(converter), &ignored, WEXITED | WNOHANG | WNOWAIT) != 0)
    return;
  RunProcessWatchdog(static_cast<int>(alive), static_cast<pid_t>(converter));
}

}  // namespace

std::shared_ptr<ProcessWatchdog> ProcessWatchdog::Create(std::string& error) {
  const OwnProgram& program = Program();
  if (program.fd < 0) {
    error = std::string("Cannot find this program's own file: ") + ::strerrordesc_np(program.error);
    return nullptr;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error =
        std::string("Cannot make a pipe for the converter's watchdog: ") + ::strerrordesc_np(errno);
    return nullptr;
  }
  return std::shared_ptr<ProcessWatchdog>(new ProcessWatchdog(ends[0], ends[1], program.fd));
}

ProcessWatchdog::ProcessWatchdog(int readEnd, int writeEnd, int program)
    : read_end_(readEnd),
      write_end_(writeEnd),
      program_(program),
      read_end_text_(std::to_string(readEnd)) {}

ProcessWatchdog::~ProcessWatchdog() {
  Started();
  Release();
}

void ProcessWatchdog::Started() {
  if (read_end_ < 0) return;
  ::close(read_end_);
  read_end_ = -1;
}

void ProcessWatchdog::Release() {
  if (write_end_ < 0) return;
  ::close(write_end_);
  write_end_ = -1;
}

[[gnu::no_sanitize_address]] void ProcessWatchdog::SplitInChild() const noexcept {
  const pid_t watchdog = ::getpid();
  const pid_t ourGroup = ::getpgid(0);
  // Set before the converter exists, so that no orphan of its tree can slip past; it
  // lasts through the exec below and is not inherited by the converter.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  // The converter's group is named by the pid QProcess knows, so that pausing or killing
  // the group needs nothing more; the watchdog leaves it again below.
  ::setpgid(0, 0);
  // An ignored SIGCHLD would take the converter's status away from the watchdog.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &standard, nullptr);

  const pid_t converter = ForkPlainly();
  if (converter == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    // The watchdog may have been killed before the line above.
    if (::getppid() != watchdog) ::_exit(kCannotRun);
    return;
  }
  if (converter < 0) Fail("cannot start the converter", errno);

  ::setpgid(0, ourGroup);
  ::fcntl(read_end_, F_SETFD, 0);
  char converterText[24];
  *WriteDecimal(converterText, converter) = '\0';
  char name[] = "morvex";
  char argument[sizeof kProcessWatchdogArgument];
  ::memcpy(argument, kProcessWatchdogArgument, sizeof argument);
  char* const arguments[] = {name, argument, const_cast<char*>(read_end_text_.c_str()),
                             converterText, nullptr};
  ::execveat(program_, "", arguments, environ, AT_EMPTY_PATH);
  // Without its watchdog the converter may not run at all.
  const int error = errno;
  ::kill(converter, SIGKILL);
  Fail("cannot start the converter's watchdog", error);
}

}  // namespace morvex

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/process_stat.h"
#include "platform/process_watchdog.h"
#include "text/int32_parse.h"

namespace morvex {

namespace {

// Without a descriptor for ended children the watchdog looks this often (milliseconds).
constexpr int kLookInterval = 50;
// While killing, how long to wait for one of the killed to end before looking again.
constexpr int kKillWait = 100;
// Rounds in a row in which nothing of the tree could be signalled before the watchdog gives
// up on what is left (a program that made itself another user's).
constexpr int kFruitlessRounds = 3;
// Deeper trees than this are not followed.
constexpr int kDepthLimit = 4096;

// Signals meant for us or for a terminal's whole group: the watchdog outlives them.
constexpr std::array kIgnored{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                              SIGTSTP, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2};

struct Ending {
  bool known = false;
  int status = 0;
};

void SetDisposition(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

// Kernels before 5.9 lack close_range: then every number up to the limit on open files,
// itself held to what such a kernel hands out at most.
constexpr rlim_t kMostFiles = rlim_t{1} << 20;

void CloseRange(unsigned first, unsigned last) {
  if (first > last) return;
  if (::close_range(first, last, 0) == 0) return;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t end = limit.rlim_cur < kMostFiles ? limit.rlim_cur : kMostFiles;
  if (end > rlim_t{last}) end = rlim_t{last} + 1;
  for (rlim_t fd = first; fd < end; ++fd) ::close(static_cast<int>(fd));
}

// Keeps `alive` and nothing else of what we had open, among it the converter's output pipe,
// and puts the null device where the standard files were.
void CloseAllBut(int alive) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (null < 0)
      ::close(fd);
    else if (null != fd)
      ::dup2(null, fd);
  }
  CloseRange(STDERR_FILENO + 1, static_cast<unsigned>(alive) - 1);
  CloseRange(static_cast<unsigned>(alive) + 1, ~0U);
}

// Collects every child that has ended, noting the converter's status. False once no child
// is left at all.
bool Collect(pid_t converter, Ending& ending) {
  for (;;) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG | __WALL);
    if (pid > 0) {
      if (pid == converter) ending = {true, status};
      continue;
    }
    if (pid == 0) return true;
    if (errno != EINTR) return false;
  }
}

void Drain(int childEnded) {
  signalfd_siginfo info[8];
  while (::read(childEnded, info, sizeof info) > 0) {
  }
}

// Whether our end of the pipe says we are gone or the run is aborted.
bool PipeEnded(int alive) {
  char bytes[64];
  const ssize_t count = ::read(alive, bytes, sizeof bytes);
  return count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN);
}

void WaitForTheEnd(int alive, int childEnded, pid_t converter, Ending& ending) {
  for (;;) {
    if (!Collect(converter, ending) || ending.known) return;
    pollfd watched[] = {{alive, POLLIN, 0}, {childEnded, POLLIN, 0}};
    const bool told = childEnded >= 0;
    const int count = ::poll(watched, told ? 2 : 1, told ? -1 : kLookInterval);
    if (count < 0 && errno != EINTR) return;
    if (count <= 0) continue;
    if (told && watched[1].revents != 0) Drain(childEnded);
    if (watched[0].revents != 0 && PipeEnded(alive)) return;
  }
}

bool ReadStat(long pid, ProcessStat& stat) {
  char path[48] = "/proc/";
  char* end = WriteDecimal(path + 6, pid);
  constexpr std::string_view kStat = "/stat";
  for (const char c : kStat) *end++ = c;
  *end = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  ssize_t count;
  do count = ::read(fd, text, sizeof text);
  while (count < 0 && errno == EINTR);
  ::close(fd);
  return count > 0 && ParseProcessStat(std::string_view(text, std::size_t(count)), stat);
}

// Whether `pid` is a process below `self` that has not yet ended.
bool IsLiveDescendant(long pid, pid_t self) {
  ProcessStat stat;
  if (!ReadStat(pid, stat) || stat.state == 'Z' || stat.state == 'X') return false;
  for (int depth = 0; depth < kDepthLimit; ++depth) {
    if (stat.parent == self) return true;
    if (stat.parent <= 1 || !ReadStat(stat.parent, stat)) return false;
  }
  return false;
}

// Kills `pid`, found below `self`, unless meanwhile its number went to another process.
bool KillDescendant(long pid, pid_t self) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ENOSYS && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
  // The handle holds on to the process it names: still one of ours, it gets the signal.
  const bool killed = IsLiveDescendant(pid, self) &&
                      ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0;
  ::close(handle);
  return killed;
}

// Kills every live process below `self`; returns how many took the signal.
int KillDescendants(pid_t self) {
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return 0;
  int killed = 0;
  alignas(dirent64) char entries[8192];
  for (;;) {
    const ssize_t size = ::getdents64(proc, entries, sizeof entries);
    if (size <= 0) break;
    for (ssize_t offset = 0; offset < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      long pid = 0;
      const char* digit = entry->d_name;
      for (; IsAsciiDigit(*digit) && pid < (1L << 30); ++digit) pid = pid * 10 + (*digit - '0');
      if (*digit != '\0' || pid <= 1 || pid == self) continue;
      if (IsLiveDescendant(pid, self) && KillDescendant(pid, self)) ++killed;
    }
  }
  ::close(proc);
  return killed;
}

void WaitForAChild(int childEnded) {
  pollfd watched{childEnded, POLLIN, 0};
  if (childEnded < 0) {
    ::poll(nullptr, 0, kLookInterval);
    return;
  }
  if (::poll(&watched, 1, kKillWait) > 0) Drain(childEnded);
}

// Kills the whole tree below us and collects it, the converter's status among it.
void EndTheTree(int childEnded, pid_t converter, Ending& ending) {
  const pid_t self = ::getpid();
  // The converter's group, named after us, first and at once; we are not in it.
  if (::getpgid(0) != self) ::kill(-self, SIGKILL);
  int fruitless = 0;
  for (;;) {
    fruitless = KillDescendants(self) > 0 ? 0 : fruitless + 1;
    if (!Collect(converter, ending) || fruitless >= kFruitlessRounds) return;
    WaitForAChild(childEnded);
  }
}

// Ends this process as the converter ended, so that QProcess reports the same exit code,
// or the same signal for a crash; as killed when its end is unknown.
[[noreturn]] void EndAs(const Ending& ending) {
  if (ending.known && WIFEXITED(ending.status)) ::_exit(WEXITSTATUS(ending.status));
  const int number = ending.known && WIFSIGNALED(ending.status) ? WTERMSIG(ending.status) : SIGKILL;
  // The same death, without a core file of the watchdog's own.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
  SetDisposition(number, SIG_DFL);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::kill(::getpid(), number);
  ::_exit(128 + number);
}

}  // namespace

void RunProcessWatchdog(int alive, pid_t converter) {
  ::prctl(PR_SET_NAME, "morvex-watchdog", 0, 0, 0);
  for (const int number : kIgnored) SetDisposition(number, SIG_IGN);
  SetDisposition(SIGCHLD, SIG_DFL);
  CloseAllBut(alive);
  // Every child that ends, the converter or an orphan of its tree, wakes us through a
  // descriptor: the signal itself stays blocked.
  sigset_t children;
  ::sigemptyset(&children);
  ::sigaddset(&children, SIGCHLD);
  ::sigprocmask(SIG_SETMASK, &children, nullptr);
  const int childEnded = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);

  Ending ending;
  WaitForTheEnd(alive, childEnded, converter, ending);
  EndTheTree(childEnded, converter, ending);
  EndAs(ending);
}

}  // namespace morvex

#include "platform/owner_lock.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/hang_alarm.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/symbolic_link.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

class OwnerLockTest : public ::testing::Test {
protected:
  // A take that waited on a named pipe would hang the test run; the alarm ends it instead.
  HangAlarm alarm_{60};

  ScratchFolder scratch_;
  const fs::path folder_ = scratch_.Path();
  const fs::path path_ = folder_ / "journal.lock";
};

TEST_F(OwnerLockTest, ALiveLockKeepsEveryOtherTakerOutUntilItIsReleased) {
  auto lock = OwnerLock::TryTake(path_);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(fs::exists(path_));
  // Another OwnerLock of this process, by the same name or another spelling of it.
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr);
  EXPECT_EQ(OwnerLock::TryTake(folder_ / "." / "journal.lock"), nullptr);
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr) << "a refused take must not weaken the lock";

  lock.reset();
  EXPECT_FALSE(fs::exists(path_));
  lock = OwnerLock::TryTake(path_);
  EXPECT_NE(lock, nullptr);
  // Locks of other names are independent.
  EXPECT_NE(OwnerLock::TryTake(folder_ / "other.lock"), nullptr);
}

// What a power cut leaves: the file of an owner that is gone, with something in it.
TEST_F(OwnerLockTest, TheLeftoverFileOfAGoneOwnerIsAdoptedAndRemovedOnRelease) {
  WriteFileBytes(path_, "left by an owner that is gone");
  auto lock = OwnerLock::TryTake(path_);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr);
  lock.reset();
  EXPECT_FALSE(fs::exists(path_));
}

// Whoever holds the lock is alone with it, while others take and release it all the time.
TEST_F(OwnerLockTest, TakersRacingForOneNameNeverHoldItTogether) {
  constexpr int kTakers = 6;
  constexpr int kRounds = 3000;
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> takes{0};
  std::vector<std::thread> takers;
  for (int t = 0; t < kTakers; ++t) {
    takers.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        auto lock = OwnerLock::TryTake(path_);
        if (!lock) continue;
        if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
        takes.fetch_add(1);
        std::this_thread::yield();
        holders.fetch_sub(1);
      }
    });
  }
  for (auto& taker : takers) taker.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(takes.load(), 0);
  EXPECT_FALSE(fs::exists(path_)) << "every holder removes its file";
}

TEST_F(OwnerLockTest, RefusesWhatIsNoRegularFileAndLeavesItAsItWas) {
  const fs::path folder = folder_ / "folder.lock";
  fs::create_directory(folder);
  struct Case {
    std::string name;
    fs::path path;
  };
  std::vector<Case> cases = {
      {"folder", folder},
      {"in a missing folder", folder_ / "missing" / "journal.lock"},
      {"below a file", path_ / "journal.lock"},
  };
  WriteFileBytes(path_, "a file, not a folder");
#ifdef _WIN32
  cases.push_back({"device", "NUL"});
  // A pipe waiting for a client: opening it connects at once, and it is no file.
  const std::wstring pipe_name =
      L"\\\\.\\pipe\\morvex-owner-lock-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  cases.push_back({"named pipe", pipe_name});
#else
  // No device: a take that went wrong would remove it on release.
  const fs::path fifo = folder_ / "fifo.lock";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"named pipe", fifo});
#endif
  for (const auto& c : cases) EXPECT_EQ(OwnerLock::TryTake(c.path), nullptr) << c.name;

  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_EQ(ReadFileBytes(path_), "a file, not a folder");
#ifdef _WIN32
  CloseHandle(server);
#else
  EXPECT_TRUE(fs::is_fifo(fifo));
#endif
}

TEST_F(OwnerLockTest, NeverTakesALinkNorWhatItLeadsTo) {
  const fs::path target = folder_ / "someone's.txt";
  WriteFileBytes(target, "someone's file");
  const fs::path link = folder_ / "link.lock";
  const fs::path dangling = folder_ / "dangling.lock";
  if (!MakeSymbolicLink(target, link) || !MakeSymbolicLink(folder_ / "nowhere", dangling)) {
    GTEST_SKIP() << "symbolic links cannot be made here";
  }
  EXPECT_EQ(OwnerLock::TryTake(link), nullptr);
  EXPECT_EQ(OwnerLock::TryTake(dangling), nullptr);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadFileBytes(target), "someone's file");
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

// Another process: on POSIX a forked copy of this one, on Windows the lock holder program.
// It tries to take the lock when started, says whether it got it, and lives on with it until
// it is ended or killed.
class OtherProcess {
public:
  explicit OtherProcess(const fs::path& lock_path);
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool Started() const { return answer_ == "held" || answer_ == "refused"; }
  bool Holds() const { return answer_ == "held"; }
  // Ends it at once, as SIGKILL or the task manager would, and waits until it is gone.
  void Kill();

private:
  std::string answer_;
#ifdef _WIN32
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;  // its standard input: it lives until this closes
#else
  pid_t pid_ = -1;
  int input_ = -1;
#endif
};

#ifdef _WIN32

OtherProcess::OtherProcess(const fs::path& lock_path) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE answer_read = nullptr;
  HANDLE answer_write = nullptr;
  HANDLE input_read = nullptr;
  if (!CreatePipe(&answer_read, &answer_write, &inheritable, 0)) return;
  if (!CreatePipe(&input_read, &input_, &inheritable, 0)) {
    CloseHandle(answer_read);
    CloseHandle(answer_write);
    return;
  }
  SetHandleInformation(answer_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  const std::wstring program = fs::path(MORVEX_LOCK_HOLDER).wstring();
  std::wstring line = L"\"" + program + L"\" \"" + lock_path.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = answer_write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  // Handing on the pipes hands on every inheritable handle of ours too.
  if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                     nullptr, nullptr, &startup, &started)) {
    CloseHandle(started.hThread);
    process_ = started.hProcess;
  }
  CloseHandle(answer_write);
  CloseHandle(input_read);
  char c = 0;
  DWORD got = 0;
  while (process_ != nullptr && ReadFile(answer_read, &c, 1, &got, nullptr) && got == 1 &&
         c != '\n') {
    if (c != '\r') answer_ += c;
  }
  CloseHandle(answer_read);
}

OtherProcess::~OtherProcess() {
  if (input_ != nullptr) CloseHandle(input_);
  if (process_ == nullptr) return;
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

void OtherProcess::Kill() {
  if (process_ == nullptr) return;
  TerminateProcess(process_, 9);
  WaitForSingleObject(process_, INFINITE);
}

#else

OtherProcess::OtherProcess(const fs::path& lock_path) {
  int answer[2];
  int input[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) return;
  if (::pipe2(input, O_CLOEXEC) != 0) {
    ::close(answer[0]);
    ::close(answer[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(answer[0]);
    ::close(input[1]);
    // Never destroyed: the lock goes with the process, as when an owner crashes.
    const OwnerLock* lock = OwnerLock::TryTake(lock_path).release();
    const char* said = lock != nullptr ? "held\n" : "refused\n";
    if (::write(answer[1], said, std::char_traits<char>::length(said)) < 0) ::_exit(1);
    char c = 0;
    while (::read(input[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(answer[1]);
  ::close(input[0]);
  input_ = input[1];
  char c = 0;
  while (pid_ > 0 && ::read(answer[0], &c, 1) == 1 && c != '\n') answer_ += c;
  ::close(answer[0]);
}

OtherProcess::~OtherProcess() {
  if (input_ >= 0) ::close(input_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void OtherProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

#endif

TEST_F(OwnerLockTest, AnotherProcessIsRefusedWhileWeHoldTheLock) {
  const auto lock = OwnerLock::TryTake(path_);
  ASSERT_NE(lock, nullptr);
  const OtherProcess other(path_);
  ASSERT_TRUE(other.Started());
  EXPECT_FALSE(other.Holds());
}

TEST_F(OwnerLockTest, TheLockOfAKilledOwnerIsAdoptedByExactlyOneTaker) {
  OtherProcess other(path_);
  ASSERT_TRUE(other.Started());
  ASSERT_TRUE(other.Holds());
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr) << "its owner lives";

  other.Kill();
  const auto adopted = OwnerLock::TryTake(path_);
  EXPECT_NE(adopted, nullptr);
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr) << "adopted once";
}

#ifdef _WIN32

// A process we start while holding a lock is handed every inheritable handle: the lock's
// must not be one of them, or the lock file would stay until that process ends.
TEST_F(OwnerLockTest, ProcessesStartedByTheOwnerHoldNoLockOfIt) {
  auto lock = OwnerLock::TryTake(path_);
  ASSERT_NE(lock, nullptr);
  const OtherProcess child(folder_ / "child.lock");
  ASSERT_TRUE(child.Holds());
  lock.reset();
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_NE(OwnerLock::TryTake(path_), nullptr);
}

#else

TEST_F(OwnerLockTest, TheFileIsTheUsersAlone) {
  const auto lock = OwnerLock::TryTake(path_);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(fs::status(path_).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

// The converter an owner starts outlives it when it is killed: it must not keep the lock.
TEST_F(OwnerLockTest, AProgramTheOwnerBecomesHoldsNoLock) {
  int answer[2];
  int input[2];
  int echo[2];
  ASSERT_EQ(::pipe2(answer, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(echo, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const OwnerLock* lock = OwnerLock::TryTake(path_).release();
    const char said = lock != nullptr ? 'L' : 'R';
    if (::write(answer[1], &said, 1) < 0) ::_exit(1);
    // cat copies its input to its output until the input ends.
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(echo[1], STDOUT_FILENO);
    ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(answer[1]);
  ::close(input[0]);
  ::close(echo[1]);
  char said = 0;
  EXPECT_EQ(::read(answer[0], &said, 1), 1);
  EXPECT_EQ(said, 'L');
  ::close(answer[0]);
  // A byte that comes back shows the program running, so whatever the start closed is closed.
  char echoed = 0;
  EXPECT_EQ(::write(input[1], "x", 1), 1);
  EXPECT_EQ(::read(echo[0], &echoed, 1), 1) << "the program did not start";
  EXPECT_EQ(echoed, 'x');

  EXPECT_NE(OwnerLock::TryTake(path_), nullptr);
  ::close(input[1]);
  ::close(echo[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Someone removed the file of a live lock and another took the name: the first lock, once
// released, leaves the new holder's file alone.
TEST_F(OwnerLockTest, ReleasingLeavesAFileThatIsNoLongerOurs) {
  auto first = OwnerLock::TryTake(path_);
  ASSERT_NE(first, nullptr);
  fs::remove(path_);
  auto second = OwnerLock::TryTake(path_);
  ASSERT_NE(second, nullptr);
  first.reset();
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(OwnerLock::TryTake(path_), nullptr) << "the second still holds it";
  second.reset();
  EXPECT_FALSE(fs::exists(path_));
}

#endif

}  // namespace
}  // namespace morvex

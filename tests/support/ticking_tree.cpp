// A converter for the process runner's POSIX tests that starts a child, which starts a
// grandchild, without any shell. Each of the three says "pid N" on a line of its own, the
// converter first, and then writes "tick N COUNT" lines, COUNT going up by one every few
// milliseconds, until it is killed or five minutes have passed.
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

constexpr int kGenerations = 3;
constexpr long kTickNanoseconds = 20'000'000;
constexpr long kMostTicks = 5 * 60 * 50;

bool Say(const std::string& line) {
  // One write a line: the lines of the three never mix.
  return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

int main() {
  for (int generation = 1;; ++generation) {
    if (!Say("pid " + std::to_string(::getpid()) + "\n")) return 1;
    if (generation == kGenerations) break;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child > 0) break;
  }
  const std::string prefix = "tick " + std::to_string(::getpid()) + " ";
  const timespec pause{0, kTickNanoseconds};
  for (long count = 1; count <= kMostTicks; ++count) {
    if (!Say(prefix + std::to_string(count) + "\n")) return 1;
    ::nanosleep(&pause, nullptr);
  }
  return 0;
}

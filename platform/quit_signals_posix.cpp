#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/quit_signals.h"

namespace morvex {

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGHUP, SIGINT};

// The write end, for the handler: the only thing it may touch.
volatile sig_atomic_t g_write_fd = -1;

void OnSignal(int number) {
  const int saved = errno;
  const int fd = g_write_fd;
  if (fd >= 0) {
    const char byte = static_cast<char>(number);
    // A full socket already holds requests enough; the byte may be dropped.
    [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

struct QuitSignals::Channel {
  int fds[2] = {-1, -1};
  QSocketNotifier* notifier = nullptr;
};

QuitSignals::QuitSignals(QObject* parent) : QObject(parent), channel_(new Channel) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, channel_->fds) != 0)
    return;
  g_write_fd = channel_->fds[1];
  channel_->notifier = new QSocketNotifier(channel_->fds[0], QSocketNotifier::Read, this);
  connect(channel_->notifier, &QSocketNotifier::activated, this, &QuitSignals::Drain);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kQuitSignals) sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  if (channel_->fds[0] >= 0) {
    // The handlers stay: a request arriving from now on finds the program already ending
    // and is absorbed, rather than killing it on its last steps with another status.
    g_write_fd = -1;
    delete channel_->notifier;
    close(channel_->fds[0]);
    close(channel_->fds[1]);
  }
  delete channel_;
}

void QuitSignals::Drain() {
  char bytes[16];
  for (;;) {
    const ssize_t count = read(channel_->fds[0], bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) emit received(static_cast<unsigned char>(bytes[i]));
  }
}

}  // namespace morvex

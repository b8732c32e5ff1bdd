#pragma once

#include <sys/resource.h>

#include <csignal>

namespace morvex {

// For as long as it lives, this process may write no file beyond `bytes`: a write past it
// fails half way, as on a full disk, and the signal the system would send for it is
// ignored. POSIX only.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    set_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    set_ = set_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Set() const { return set_; }

private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool set_ = false;
};

}  // namespace morvex

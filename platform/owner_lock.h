#pragma once

#include <filesystem>
#include <memory>

namespace morvex {

// A lock file held by a live process: the system lets go of it when the process ends,
// however it ends (a crash, SIGKILL, a power cut), so whoever takes it next knows the
// owner is gone.
class OwnerLock {
public:
  // Takes the lock named `path`, creating the file (mode 0600 on POSIX) when missing.
  // Never waits: nullptr when another process (or another OwnerLock in this process)
  // holds it, when `path` is a symbolic link or not a regular file (a FIFO must not block),
  // or on any failure. The lock is never inherited by child processes.
  static std::unique_ptr<OwnerLock> TryTake(const std::filesystem::path& path);
  // Removes the lock file, then lets go of the lock.
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

private:
  struct Held;
  explicit OwnerLock(std::unique_ptr<Held> held);
  std::unique_ptr<Held> held_;
};

}  // namespace morvex

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/owner_lock.h"

namespace morvex {

namespace {

// Another holder may remove the file between our open and our lock, and a third may make a
// new one meanwhile; losing that race more than a few times in a row does not happen.
constexpr int kTakeAttempts = 8;

// Whether `name` still leads to the open file `fd` itself, not to a link or a newer file.
bool NameLeadsTo(const char* name, int fd) {
  struct stat by_name {};
  struct stat opened {};
  return lstat(name, &by_name) == 0 && fstat(fd, &opened) == 0 && by_name.st_dev == opened.st_dev &&
         by_name.st_ino == opened.st_ino;
}

}  // namespace

struct OwnerLock::Held {
  int fd = -1;
  std::string name;
};

OwnerLock::OwnerLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

std::unique_ptr<OwnerLock> OwnerLock::TryTake(const std::filesystem::path& path) {
  const std::string name = path.string();
  if (name.empty()) return nullptr;
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    // O_NONBLOCK: a named pipe at the name opens at once (and is refused below) instead of
    // waiting for a partner that may never come.
    const int fd =
        open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return nullptr;
    }
    if (NameLeadsTo(name.c_str(), fd)) {
      return std::unique_ptr<OwnerLock>(new OwnerLock(std::make_unique<Held>(Held{fd, name})));
    }
    // The file we locked was removed by the holder we were waiting behind: its name now
    // leads to nothing or to a file of someone else's.
    close(fd);
  }
  return nullptr;
}

OwnerLock::~OwnerLock() {
  // Removed while still locked, so that whoever opened the file meanwhile finds, once it has
  // the lock, that the name leads elsewhere. A name that already leads to another file is
  // someone else's lock and stays.
  if (NameLeadsTo(held_->name.c_str(), held_->fd)) unlink(held_->name.c_str());
  close(held_->fd);
}

}  // namespace morvex

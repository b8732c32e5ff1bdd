#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/atomic_file.h"
#include "platform/atomic_file_paths.h"
#include "platform/descriptor_write.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

// A writer tries again with a new name when another program's clean-up got to its new file
// before it was locked; more than a few such meetings in a row do not happen.
constexpr int kCreateAttempts = 8;

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

mode_t ModeFor(const std::string& target, FileMode mode) {
  struct stat existing {};
  mode_t bits =
      stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (mode == FileMode::Executable) bits |= 0111 & ~CurrentUmask();
  return bits;
}

// Whether the name `name` in `folder` (a descriptor, or AT_FDCWD) still leads to the open
// file `fd`.
bool NameLeadsTo(int folder, const char* name, int fd) {
  struct stat by_name {};
  struct stat opened {};
  return fstatat(folder, name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
         by_name.st_dev == opened.st_dev && by_name.st_ino == opened.st_ino;
}

}  // namespace

struct AtomicFileWriter::Temporary {
  int fd = -1;
  std::string name;
  std::string target;
  FileMode mode = FileMode::Normal;
  bool failed = false;
  bool committed = false;
};

AtomicFileWriter::AtomicFileWriter(const fs::path& target, FileMode mode) {
  const std::optional<fs::path> final_target = FinalLinkTarget(target);
  if (!final_target) return;
  const std::string pattern = (FolderOf(*final_target) / TemporaryNameTemplate()).string();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string name = pattern;
    const int fd = mkostemps(name.data(), static_cast<int>(kTemporarySuffix.size()), O_CLOEXEC);
    if (fd < 0) return;
    // The lock is what tells a running write from debris. Between the creation and the lock
    // another program's clean-up may have taken the file: it is ours only when the lock is
    // taken and the name still leads to it.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(AT_FDCWD, name.c_str(), fd)) {
      temp_ = std::make_unique<Temporary>(
          Temporary{fd, std::move(name), final_target->string(), mode, false, false});
      return;
    }
    close(fd);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!temp_) return;
  // Removed while still locked, so no clean-up elsewhere can meet a half-removed file.
  if (!temp_->committed) unlink(temp_->name.c_str());
  close(temp_->fd);
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (!temp_ || temp_->failed || temp_->committed) return false;
  if (!WriteAllBytes(temp_->fd, bytes)) temp_->failed = true;
  return !temp_->failed;
}

bool AtomicFileWriter::Commit() {
  if (!temp_ || temp_->failed || temp_->committed) return false;
  // The lock is held through the rename: the file is never unlocked under its temporary
  // name while it still has one.
  if (fchmod(temp_->fd, ModeFor(temp_->target, temp_->mode)) != 0 || fsync(temp_->fd) != 0 ||
      rename(temp_->name.c_str(), temp_->target.c_str()) != 0) {
    temp_->failed = true;
    return false;
  }
  temp_->committed = true;
  return true;
}

void RemoveStaleTemporariesFor(const fs::path& target) {
  const std::optional<fs::path> final_target = FinalLinkTarget(target);
  if (!final_target) return;
  DIR* folder = opendir(FolderOf(*final_target).c_str());
  if (folder == nullptr) return;
  const int folder_fd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    // Never waits: not on a pipe that took the name, not on a writer's lock.
    const int fd =
        openat(folder_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        NameLeadsTo(folder_fd, name, fd)) {
      unlinkat(folder_fd, name, 0);
    }
    close(fd);
  }
  closedir(folder);
}

}  // namespace morvex

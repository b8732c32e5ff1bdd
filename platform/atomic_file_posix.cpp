#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace morvex {

namespace {

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

mode_t ModeFor(const std::string& target, FileMode mode) {
  struct stat existing {};
  mode_t bits =
      stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (mode == FileMode::Executable) bits |= 0111 & ~CurrentUmask();
  return bits;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
  const std::string target = path.string();
  std::string temp_name = target + ".XXXXXX";
  std::vector<char> name(temp_name.begin(), temp_name.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  temp_name.assign(name.data());

  const bool written =
      WriteAll(fd, bytes) && fchmod(fd, ModeFor(target, mode)) == 0 && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp_name.c_str(), target.c_str()) != 0) {
    unlink(temp_name.c_str());
    return false;
  }
  return true;
}

}  // namespace morvex

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/log_file.h"

namespace morvex {

namespace {

class PosixLogFile : public LogFile {
public:
  explicit PosixLogFile(int fd) : fd_(fd) {}
  ~PosixLogFile() override { close(fd_); }
  PosixLogFile(const PosixLogFile&) = delete;
  PosixLogFile& operator=(const PosixLogFile&) = delete;

  bool Append(std::string_view bytes) override {
    while (!failed_ && !bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failed_ = true;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return !failed_;
  }

private:
  int fd_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<LogFile> LogFile::CreateNew(const std::filesystem::path& path) {
  // O_EXCL also refuses a link in the file's place, wherever it points. What a converter
  // says names the user's files: only the user reads it.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixLogFile>(fd);
}

}  // namespace morvex

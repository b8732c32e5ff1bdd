#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace morvex {

// A socket that takes connections and never says a word, as a stopped bus daemon does.
class MuteSocket {
public:
  explicit MuteSocket(const std::filesystem::path& path) : path_(path.string()) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 64) != 0)
      path_.clear();
  }
  ~MuteSocket() { close(fd_); }
  MuteSocket(const MuteSocket&) = delete;
  MuteSocket& operator=(const MuteSocket&) = delete;

  // Empty when no socket could be made.
  std::string Address() const { return path_.empty() ? std::string() : "unix:path=" + path_; }

private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace morvex

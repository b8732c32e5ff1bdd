#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace morvex {

// A fresh, empty folder of a test's own under the system's temporary folder, removed with
// everything in it when the test is done, also what the test made read-only (Windows keeps
// a read-only file from being deleted, as POSIX keeps a read-only folder's entries). The name
// is short, so that a socket made in it still fits the address of one.
class ScratchFolder {
public:
  explicit ScratchFolder(std::string_view prefix = "mvx") {
    static std::atomic<unsigned> made{0};
    path_ = std::filesystem::temp_directory_path() /
            (std::string(prefix) + "-" + std::to_string(std::random_device{}()) + "-" +
             std::to_string(++made));
    std::filesystem::create_directories(path_);
  }

  ~ScratchFolder() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_symlink(ignored)) continue;
      const auto wanted = it->is_directory(ignored) ? std::filesystem::perms::owner_all
                                                    : std::filesystem::perms::owner_write;
      std::filesystem::permissions(it->path(), wanted, std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace morvex

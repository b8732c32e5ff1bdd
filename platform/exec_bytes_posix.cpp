/*
 * Starts a program whose arguments are raw bytes. FindProgram resolves a bare name against a
 * colon-separated folder list. ByteExec's constructor runs that search in the parent and builds
 * the argv array and the error prefix there. Run then only calls execve and, if that returns,
 * writes the prefix and errno's description to standard error with plain write calls before
 * _exit(127), so the child allocates nothing between fork and exec.
 */
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/exec_bytes.h"
#include "text/codepage.h"
#include "text/paths.h"

extern char** environ;

namespace morvex {

namespace {

// 127 is the shell's exit status for a command that could not be run.
constexpr int kCannotRun = 127;

// A match needs both a regular file and execute permission, as access checks it.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The search path when PATH is not set at all, as the C library's own exec functions take it.
std::string DefaultSearchPath() {
  // confstr counts the terminating NUL in its result, so the string is sized to that and the NUL
  // is trimmed afterwards; 0 means the system has no value.
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return {};
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), path.size());
  path.resize(size - 1);
  return path;
}

// Async-signal-safe.
void WriteAll(int fd, const char* data, std::size_t size) {
  // This retries after EINTR and after partial writes; any other error, or a write of zero bytes,
  // ends it silently.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string FindProgram(std::string_view name, std::string_view searchPath,
                        std::string_view currentFolder) {
  // An empty name, or one with a slash, comes back unchanged.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::string(name);
  constexpr PathStyle kPosix = PathStyle::Posix;
  const CodePage& cp = CodePage::System();
  while (!searchPath.empty()) {
    const std::size_t colon = searchPath.find(':');
    std::string_view folder = searchPath.substr(0, colon);
    // For example, with search path "/usr/bin::bin" and current folder "/home/u", /usr/bin is
    // tried first, the empty part is skipped, then bin is taken in /home/u.
    searchPath.remove_prefix(colon == std::string_view::npos ? searchPath.size() : colon + 1);
    if (folder.empty()) continue;
    while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
    const std::string absolute = folder.starts_with('/')
                                     ? std::string(folder)
                                     : PathInFolder(currentFolder, folder, kPosix, cp);
    const std::string candidate = PathInFolder(absolute, name, kPosix, cp);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::string(name);
}

// argv_ points into the strings of arguments_, which therefore must not change after construction;
// the deleted copy keeps those pointers tied to this object.
ByteExec::ByteExec(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
  if (!arguments_.empty()) {
    const char* path = std::getenv("PATH");
    std::error_code error;
    // If the current folder cannot be read, error is set and the path comes back empty.
    const std::string current = std::filesystem::current_path(error).native();
    program_ =
        FindProgram(arguments_.front(), path != nullptr ? path : DefaultSearchPath(), current);
  }
  for (std::string& argument : arguments_) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  // This is built now so that Run only writes ready bytes; with no arguments program_ stays empty.
  failure_ = "morvex: cannot run " + program_ + ": ";
}

void ByteExec::Run() const noexcept {
  ::execve(program_.c_str(), argv_.data(), environ);
  // strerrordesc_np gives null for an unknown error number, hence the fallback text.
  const char* reason = ::strerrordesc_np(errno);
  if (reason == nullptr) reason = "unknown error";
  WriteAll(STDERR_FILENO, failure_.data(), failure_.size());
  WriteAll(STDERR_FILENO, reason, ::strlen(reason));
  WriteAll(STDERR_FILENO, "\n", 1);
  ::_exit(kCannotRun);
}

}  // namespace morvex

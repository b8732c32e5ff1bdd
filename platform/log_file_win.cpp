/*
 * A log file on Windows: CreateNew opens a file only when nothing has that name yet, and
 * WindowsLogFile owns the handle and closes it. Append writes in a loop until every byte is taken.
 * A failed write, or one that writes nothing, sets failed_, and from then on every Append returns
 * false without writing.
 */
#include <windows.h>

#include <limits>

#include "platform/log_file.h"

namespace morvex {

namespace {

class WindowsLogFile : public LogFile {
public:
  explicit WindowsLogFile(HANDLE file) : file_(file) {}
  ~WindowsLogFile() override { CloseHandle(file_); }
  WindowsLogFile(const WindowsLogFile&) = delete;
  WindowsLogFile& operator=(const WindowsLogFile&) = delete;

  bool Append(std::string_view bytes) override {
    while (!failed_ && !bytes.empty()) {
      // WriteFile takes a DWORD count, so input longer than its maximum is written in pieces.
      const DWORD chunk = static_cast<DWORD>(bytes.size() < std::numeric_limits<DWORD>::max()
                                                 ? bytes.size()
                                                 : std::numeric_limits<DWORD>::max());
      DWORD written = 0;
      if (WriteFile(file_, bytes.data(), chunk, &written, nullptr) == FALSE || written == 0) {
        failed_ = true;
        break;
      }
      bytes.remove_prefix(written);
    }
    return !failed_;
  }

private:
  HANDLE file_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<LogFile> LogFile::CreateNew(const std::filesystem::path& path) {
  // Others may read it while it grows, and remove it when they prune old logs.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsLogFile>(file);
}

}  // namespace morvex

#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/atomic_file.h"
#include "platform/atomic_file_paths.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

constexpr int kCreateAttempts = 100;
constexpr std::string_view kUniqueCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::wstring UniqueTemporaryName(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kUniqueCharacters.size() - 1);
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporaryUniqueLength; ++i) name += kUniqueCharacters[pick(random)];
  name += kTemporarySuffix;
  return std::wstring(name.begin(), name.end());  // ASCII only
}

// The file name when it is plain ASCII, as every temporary name is; else empty.
std::string AsciiName(const std::wstring& wide) {
  std::string name;
  for (const wchar_t c : wide) {
    if (c == L'\0' || c > 0x7F) return {};
    name += static_cast<char>(c);
  }
  return name;
}

}  // namespace

struct AtomicFileWriter::Temporary {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring name;
  std::wstring target;
  bool failed = false;
  bool committed = false;
};

AtomicFileWriter::AtomicFileWriter(const fs::path& target, FileMode) {
  const std::optional<fs::path> final_target = FinalLinkTarget(target);
  if (!final_target) return;
  const fs::path folder = FolderOf(*final_target);
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::wstring name = (folder / UniqueTemporaryName(random)).wstring();
    // Shared with nobody: while this handle is open, deleting the file fails, which is what
    // keeps RemoveStaleTemporariesFor in another program away from a write in progress.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temp_ =
          std::make_unique<Temporary>(Temporary{file, name, final_target->wstring(), false, false});
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return;
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!temp_) return;
  if (temp_->file != INVALID_HANDLE_VALUE) CloseHandle(temp_->file);
  if (!temp_->committed) DeleteFileW(temp_->name.c_str());
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (!temp_ || temp_->failed || temp_->committed) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (WriteFile(temp_->file, bytes.data(), chunk, &written, nullptr) == FALSE ||
        written != chunk) {
      temp_->failed = true;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!temp_ || temp_->failed || temp_->committed) return false;
  const bool flushed = FlushFileBuffers(temp_->file) != FALSE;
  // The file must be closed to be renamed; from here to the rename another program's
  // clean-up could delete it, and then the rename fails and the old file stays.
  const bool closed = CloseHandle(temp_->file) != FALSE;
  temp_->file = INVALID_HANDLE_VALUE;
  if (!flushed || !closed ||
      MoveFileExW(temp_->name.c_str(), temp_->target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
    temp_->failed = true;
    return false;
  }
  temp_->committed = true;
  return true;
}

void RemoveStaleTemporariesFor(const fs::path& target) {
  const std::optional<fs::path> final_target = FinalLinkTarget(target);
  if (!final_target) return;
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(*final_target), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    if (!IsTemporaryName(AsciiName(path.filename().wstring()))) continue;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    // Fails on a file that a running writer holds open.
    DeleteFileW(path.c_str());
  }
}

}  // namespace morvex

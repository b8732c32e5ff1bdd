#include "platform/atomic_file_paths.h"

#include "platform/atomic_file.h"
#include "text/ascii_case.h"
#include "text/int32_parse.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

// As many links as the Linux kernel follows in one path before it reports a loop.
constexpr int kMaxLinks = 40;

bool IsAsciiLetterOrDigit(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c);
}

}  // namespace

std::optional<fs::path> FinalLinkTarget(const fs::path& path) {
  fs::path current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::error_code error;
    if (fs::symlink_status(current, error).type() != fs::file_type::symlink) return current;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return std::nullopt;
    // Not normalized: ".." in a link is resolved by the system, through the real folders.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::nullopt;
}

fs::path FolderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string TemporaryNameTemplate() {
  return std::string(kTemporaryPrefix) + std::string(kTemporaryUniqueLength, 'X') +
         std::string(kTemporarySuffix);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryUniqueLength + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  for (const char c : name.substr(kTemporaryPrefix.size(), kTemporaryUniqueLength)) {
    if (!IsAsciiLetterOrDigit(c)) return false;
  }
  return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, FileMode mode) {
  AtomicFileWriter writer(path, mode);
  return writer.Write(bytes) && writer.Commit();
}

}  // namespace morvex

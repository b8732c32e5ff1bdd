#pragma once

#include <filesystem>
#include <string_view>

namespace morvex {

enum class FileMode { Normal, Executable };

// Writes `bytes` to `path` through a temporary file beside it that replaces the target only
// once everything is on disk, so a full disk or a crash never leaves a truncated file and a
// failure leaves an existing file as it was. An existing target keeps its permissions;
// `Executable` adds the execute bits the umask allows. Returns false on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileMode mode = FileMode::Normal);

}  // namespace morvex

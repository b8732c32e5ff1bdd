#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// Where the atomic writer (atomic_file.h) puts things, the same on every system.

// The file that a write to `path` should renew: `path` itself, or, when it is a symbolic
// link, the end of its chain of links, which may not exist yet (a dangling link names the
// file that the write creates). A relative link is taken from the link's own folder.
// Nothing when the chain does not end (a loop) or a link cannot be read.
std::optional<std::filesystem::path> FinalLinkTarget(const std::filesystem::path& path);

// The folder of `file`, "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Temporary files are named kTemporaryPrefix, kTemporaryUniqueLength letters or digits,
// kTemporarySuffix: short and of fixed length, whatever the target is called.
inline constexpr std::string_view kTemporaryPrefix = ".morvex-";
inline constexpr std::size_t kTemporaryUniqueLength = 6;
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// The name with the unique part as "XXXXXX", the form mkstemps fills in.
std::string TemporaryNameTemplate();
// Whether `name` (a bare file name) has exactly the form of a temporary file.
bool IsTemporaryName(std::string_view name);

}  // namespace morvex

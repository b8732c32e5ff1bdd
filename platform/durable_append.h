#pragma once

#include <filesystem>
#include <string_view>

namespace morvex {

// Appends `bytes` to the end of the existing regular file `file` and waits until they are
// on disk. Never creates the file, never writes through a symbolic link, never blocks on a
// FIFO. False on any failure (a full disk among them); a failure may leave part of `bytes`
// appended, which the reader must tolerate.
bool AppendDurably(const std::filesystem::path& file, std::string_view bytes);

}  // namespace morvex

#pragma once

#include <string_view>

namespace morvex {

// Writes all of `bytes` to the POSIX file descriptor `fd`, again after an interrupted or a
// partial write. False on any error.
bool WriteAllBytes(int fd, std::string_view bytes);

}  // namespace morvex

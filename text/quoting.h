#pragma once

#include <string>
#include <string_view>

#include "text/path_style.h"

namespace morvex {

// `path` enclosed in quotation marks for a command line: verbatim on Windows; on POSIX
// with each \ " $ ` escaped by a backslash, byte by byte, which reads the same to /bin/sh
// and to the runner's splitter (command_split.h).
std::string QuotePath(std::string_view path, PathStyle style);

}  // namespace morvex

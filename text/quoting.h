#pragma once

#include <string>
#include <string_view>

#include "text/path_style.h"

namespace morvex {

// Every quoting the program writes into a command line, a shell script (.sh) or a batch
// file (.bat). Bytes are taken one by one, as /bin/sh and the runner's splitter
// (command_split.h) take them, so the second byte of a double-byte character that equals a
// special byte is escaped too.

// `path` enclosed in quotation marks for a command line: verbatim on Windows; on POSIX
// with each \ " $ ` escaped by a backslash, which reads the same to /bin/sh and to the
// runner's splitter.
std::string QuotePath(std::string_view path, PathStyle style);

// `argument` in single quotes for /bin/sh, which takes every byte inside literally; a
// quote itself closes them, is written escaped, and opens them again.
std::string ShellSingleQuoted(std::string_view argument);

// `text` for a batch file: every "%" doubled, since one starts a variable there and "%%"
// is the percent sign itself.
std::string BatchPercentsDoubled(std::string_view text);

}  // namespace morvex

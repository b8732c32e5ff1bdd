#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace morvex {

// The file-system path that a code-page path names: on POSIX the bytes are the name, on
// Windows the text is widened through the code page.
std::filesystem::path NativePath(std::string_view ansi, const CodePage& cp);

// The process's current folder as a code-page path; empty when it cannot be read (it
// was removed, say).
std::string CurrentFolder(const CodePage& cp);

// Whether a regular file (or a link to one) exists at the code-page path.
bool FileExists(std::string_view ansi, const CodePage& cp);

}  // namespace morvex

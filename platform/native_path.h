#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// The file-system path that a code-page path names: on POSIX the bytes are the name, on
// Windows the text is widened through the code page.
std::filesystem::path NativePath(std::string_view ansi, const CodePage& cp);

// The process's current folder as a code-page path (on Windows by its short name where the
// code page lacks a character of it); empty when it cannot be read (it was removed, say).
std::string CurrentFolder(const CodePage& cp);

// A path the system gave in Unicode (UTF-8), as code-page text that names the same file.
// When the code page lacks one of its characters (a user folder named "José" on a Japanese
// system), Windows's short name of the path, which is plain ASCII, is taken instead. Empty
// when neither spelling can name it. On POSIX the text is only converted.
std::string CodePagePathOf(std::string_view utf8Path, const CodePage& cp);

// Whether a regular file (or a link to one) exists at the code-page path.
bool FileExists(std::string_view ansi, const CodePage& cp);

}  // namespace morvex

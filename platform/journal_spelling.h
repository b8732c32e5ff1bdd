#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// How the run journal spells a path: the name's own bytes on POSIX; UTF-8 on Windows, whose
// names are UTF-16, so that a journal read under another code page names the same files.
std::string JournalSpelling(const std::filesystem::path& path);
std::filesystem::path FromJournalSpelling(std::string_view spelled);
// The same of a code-page path, as NativePath takes it: without building a path, which a
// run of many rows would feel.
std::string JournalSpellingOf(std::string_view codePagePath, const CodePage& cp);

// A path as the code-page bytes the file list holds: on POSIX its own bytes; on Windows
// through the code page, by its short name where the code page lacks one of its characters.
// Empty when no spelling in the code page names it.
std::string CodePageSpelling(const std::filesystem::path& path, const CodePage& cp);

}  // namespace morvex

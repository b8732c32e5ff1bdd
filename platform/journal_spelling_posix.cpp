/*
 * On POSIX a path is its own bytes throughout, so every spelling returns the native string
 * unchanged and the code page goes unused.
 */
#include "platform/journal_spelling.h"

namespace morvex {

std::string JournalSpelling(const std::filesystem::path& path) {
  return path.native();
}

std::filesystem::path FromJournalSpelling(std::string_view spelled) {
  return std::filesystem::path(std::string(spelled));
}

std::string JournalSpellingOf(std::string_view codePagePath, const CodePage&) {
  return std::string(codePagePath);
}

std::string CodePageSpelling(const std::filesystem::path& path, const CodePage&) {
  return path.native();
}

}  // namespace morvex

/*
 * On Windows, journal spellings are the UTF-8 form of the UTF-16 native path, and back again. A
 * code-page path reaches the journal through the code page, and CodePageSpelling defers to
 * CodePagePathOf.
 */
#include "platform/journal_spelling.h"

#include "platform/native_path.h"
#include "platform/wide_text.h"

namespace morvex {

std::string JournalSpelling(const std::filesystem::path& path) {
  return WideToUtf8(path.native());
}

std::filesystem::path FromJournalSpelling(std::string_view spelled) {
  return std::filesystem::path(Utf8ToWide(spelled));
}

std::string JournalSpellingOf(std::string_view codePagePath, const CodePage& cp) {
  // What NativePath widens, in UTF-8.
  return cp.ToUnicode(codePagePath);
}

std::string CodePageSpelling(const std::filesystem::path& path, const CodePage& cp) {
  return CodePagePathOf(WideToUtf8(path.native()), cp);
}

}  // namespace morvex

#include "platform/journal_spelling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/native_path.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

// The journal spells a listed file the same whichever way it gets there, and reading the
// spelling back names the same file, whatever the system's code page.
TEST(JournalSpelling, NamesTheFileTheListNames) {
  const ScratchFolder scratch;
  const CodePage& cp = CodePage::System();
  for (const std::string name : {"clip one.avi", "100% [a] 'b'.avi", "\xE5\xA4\x8F.avi"}) {
    const std::filesystem::path file = scratch.Path() / std::u8string(name.begin(), name.end());
    std::ofstream(file) << "clip";
    const std::string listed = CodePagePathOf(JournalSpelling(file), cp);
    if (listed.empty()) continue;  // the code page cannot name it, nor can the list
    const std::string spelled = JournalSpellingOf(listed, cp);
    EXPECT_EQ(spelled, JournalSpelling(NativePath(listed, cp))) << name;
    EXPECT_TRUE(std::filesystem::equivalent(FromJournalSpelling(spelled), file)) << name;
    EXPECT_TRUE(std::filesystem::equivalent(
        NativePath(CodePageSpelling(FromJournalSpelling(spelled), cp), cp), file))
        << name;
  }
}

#ifndef _WIN32
// A POSIX name is bytes, valid text or not: the journal keeps them as they are.
TEST(JournalSpelling, KeepsTheBytesOfAPosixName) {
  const std::string bytes = "/v/\x83\x5c\xff name.avi";
  EXPECT_EQ(JournalSpellingOf(bytes, CodePage::System()), bytes);
  EXPECT_EQ(FromJournalSpelling(bytes).native(), bytes);
  EXPECT_EQ(CodePageSpelling(FromJournalSpelling(bytes), CodePage::System()), bytes);
}
#endif

}  // namespace
}  // namespace morvex

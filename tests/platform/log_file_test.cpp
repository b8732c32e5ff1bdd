// Log files are always new files, and a failing disk ends the writing quietly.

#include "platform/log_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "platform/log_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

TEST(LogFile, IsAlwaysANewFile) {
  ScratchFolder scratch;
  const fs::path path = scratch.Path() / "a.log";
  {
    const auto log = LogFile::CreateNew(path);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->Append("one "));
    EXPECT_TRUE(log->Append(std::string(100000, 'x')));
  }
  // The size is read after the log is destroyed at the end of the block: "one " is 4 bytes plus
  // 100000 'x', so 100004.
  EXPECT_EQ(ReadFileBytes(path).size(), 100004U);
  // Never opened again, nor through a folder that is not there.
  EXPECT_EQ(LogFile::CreateNew(path), nullptr);
  // Both refusals must leave the first log's 100004 bytes untouched, so CreateNew never opens an
  // existing file for writing.
  EXPECT_EQ(LogFile::CreateNew(scratch.Path() / "missing" / "b.log"), nullptr);
  EXPECT_EQ(ReadFileBytes(path).size(), 100004U);
}

TEST(LogFolder, IsMadeWithTheFoldersAboveIt) {
  ScratchFolder scratch;
  WriteFileBytes(scratch.Path() / "file", "x");
  const struct {
    fs::path folder;
    bool made;
  } cases[] = {
      {scratch.Path(), true},
      {scratch.Path() / "a" / "b", true},
      {scratch.Path() / "a" / "b" / "", true},
      {scratch.Path() / "file", false},
      {scratch.Path() / "file" / "a", false},
  };
  // Each case checks both the result and the disk: a trailing empty element still names the folder
  // a/b, and a path that is a file or lies below one gives false and no folder.
  for (const auto& c : cases) {
    EXPECT_EQ(MakeLogFolder(c.folder), c.made) << c.folder.string();
    EXPECT_EQ(fs::is_directory(c.folder), c.made) << c.folder.string();
  }
}

#ifndef _WIN32
TEST(LogFolder, WhatIsMadeIsPrivateAndWhatIsThereKeepsItsMode) {
  // With the mask cleared, the modes seen are the ones MakeLogFolder asks for; the mask is
  // restored before any ASSERT can end the test.
  const mode_t savedMask = umask(0);
  ScratchFolder scratch;
  const fs::path open = scratch.Path() / "open";
  fs::create_directory(open);
  // An existing folder of mode 0775 must keep it, while the folders made below it are 0700.
  fs::permissions(open, fs::perms(0775));
  const bool made = MakeLogFolder(open / "a" / "b");
  umask(savedMask);
  ASSERT_TRUE(made);
  EXPECT_EQ(fs::status(open).permissions(), fs::perms(0775));
  EXPECT_EQ(fs::status(open / "a").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(open / "a" / "b").permissions(), fs::perms(0700));
}

TEST(LogFile, ALinkInItsPlaceIsRefusedEvenWhenItLeadsNowhere) {
  ScratchFolder scratch;
  const fs::path target = scratch.Path() / "target";
  // The target never exists, so the link dangles; the last check shows nothing was created through
  // it.
  fs::create_symlink(target, scratch.Path() / "dangling.log");
  EXPECT_EQ(LogFile::CreateNew(scratch.Path() / "dangling.log"), nullptr);
  EXPECT_FALSE(fs::exists(target));
}

TEST(LogFile, IsTheUsersAlone) {
  const mode_t savedMask = umask(0);
  ScratchFolder scratch;
  const bool made = LogFile::CreateNew(scratch.Path() / "a.log") != nullptr;
  umask(savedMask);
  ASSERT_TRUE(made);
  EXPECT_EQ(fs::status(scratch.Path() / "a.log").permissions(), fs::perms(0600));
}

// The state folder counts only when set and absolute; otherwise home/.local/state is used, and
// without an absolute home the result is an empty path.
TEST(LogFolder, FollowsTheStateHomeOrTheHomeFolder) {
  const struct {
    const char* state;
    const char* home;
    fs::path folder;
  } cases[] = {
      {"/s", "/h", "/s/morvex/logs"},
      {nullptr, "/h", "/h/.local/state/morvex/logs"},
      {"", "/h", "/h/.local/state/morvex/logs"},
      {"relative/state", "/h", "/h/.local/state/morvex/logs"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogFolderUnder(c.state, c.home), c.folder)
        << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}
#else
TEST(LogFolder, LiesInTheLocalApplicationData) {
  const wchar_t* name = L"LOCALAPPDATA";
  // 32768 wide characters is the largest environment value; a returned length of zero is restored
  // as unset at the end.
  std::wstring saved(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, saved.data(), 32768);
  saved.resize(length);

  ASSERT_TRUE(SetEnvironmentVariableW(name, L"C:\\Users\\表\\AppData\\Local"));
  EXPECT_EQ(DefaultLogFolder(), fs::path(L"C:\\Users\\表\\AppData\\Local\\morvex\\logs"));
  // With the variable unset there is no folder, so an empty path comes back.
  ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
  EXPECT_EQ(DefaultLogFolder(), fs::path());

  SetEnvironmentVariableW(name, length > 0 ? saved.c_str() : nullptr);
}
#endif

}  // namespace
}  // namespace morvex

// Log files are always new files, and a failing disk ends the writing quietly.

#include "platform/log_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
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
  EXPECT_EQ(ReadFileBytes(path).size(), 100004U);
  // Never opened again, nor through a folder that is not there.
  EXPECT_EQ(LogFile::CreateNew(path), nullptr);
  EXPECT_EQ(LogFile::CreateNew(scratch.Path() / "missing" / "b.log"), nullptr);
  EXPECT_EQ(ReadFileBytes(path).size(), 100004U);
}

#ifndef _WIN32
TEST(LogFile, ALinkInItsPlaceIsRefusedEvenWhenItLeadsNowhere) {
  ScratchFolder scratch;
  const fs::path target = scratch.Path() / "target";
  fs::create_symlink(target, scratch.Path() / "dangling.log");
  EXPECT_EQ(LogFile::CreateNew(scratch.Path() / "dangling.log"), nullptr);
  EXPECT_FALSE(fs::exists(target));
}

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
  std::wstring saved(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, saved.data(), 32768);
  saved.resize(length);

  ASSERT_TRUE(SetEnvironmentVariableW(name, L"C:\\Users\\表\\AppData\\Local"));
  EXPECT_EQ(DefaultLogFolder(), fs::path(L"C:\\Users\\表\\AppData\\Local\\morvex\\logs"));
  ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
  EXPECT_EQ(DefaultLogFolder(), fs::path());

  SetEnvironmentVariableW(name, length > 0 ? saved.c_str() : nullptr);
}
#endif

}  // namespace
}  // namespace morvex

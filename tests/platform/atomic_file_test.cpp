#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace morvex {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("morvex-atomic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
  const fs::path target = folder_ / "morvex.ini";
  ASSERT_TRUE(WriteFileAtomically(target, std::string(100000, 'a')));
  ASSERT_TRUE(WriteFileAtomically(target, "short\r\n"));
  EXPECT_EQ(Read(target), "short\r\n");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, KeepsPermissionsAndAddsExecuteBitsOnRequest) {
  const fs::path target = folder_ / "convert.sh";
  ASSERT_TRUE(WriteFileAtomically(target, "#!/bin/sh\n", FileMode::Executable));
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

  const fs::path kept = folder_ / "kept.ini";
  ASSERT_TRUE(WriteFileAtomically(kept, "x"));
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(kept, "y"));
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, AFailureLeavesTheOldFileUntouched) {
  const fs::path target = folder_ / "old.bat";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  EXPECT_FALSE(WriteFileAtomically(folder_ / "missing" / "x.bat", "new"));
  // A folder that takes no new files: the temporary file cannot be made beside the target.
  // Root ignores permission bits, so the case is only meaningful for other users.
  if (::geteuid() != 0) {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(Read(target), "old");
  }
}

TEST_F(AtomicFileTest, AWriteCutShortKeepsTheOldFile) {
  // A file-size limit makes the write fail half way, as a full disk would.
  const fs::path target = folder_ / "morvex.ini";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = WriteFileAtomically(target, std::string(4096, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
}  // namespace morvex

/*
 * Tests ReadRegularFile, which reads a path up to a byte limit and reports a status, the bytes and
 * the file's permissions. A fixture writes files into a scratch folder, and ExpectReads runs each
 * case with a 1024-byte limit, checking both status and bytes. On POSIX a derived fixture makes
 * named pipes, sockets and symbolic links, and arms an alarm so that a read blocked on a pipe ends
 * the process instead of hanging the run. Further tests check the size limit at its exact boundary
 * and that the reported permissions are the ones set on the file.
 */
#include "platform/regular_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace morvex {
namespace {

namespace fs = std::filesystem;

class ReadRegularFileTest : public ::testing::Test {
protected:
  // Binary mode keeps "\r\n" and NUL bytes as given. The temporary stream is closed at the end of
  // the statement, so the file is complete before the returned path is read.
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }

  ScratchFolder scratch_;
  // Members are initialized in declaration order, so scratch_ already exists when its path is
  // taken here; declared above scratch_, this would call Path() on an unconstructed object.
  const fs::path folder_ = scratch_.Path();
};

struct ReadCase {
  std::string name;
  fs::path path;
  RegularFileStatus status;
  // nullopt marks a case whose read gives no content; ExpectReads compares it with an empty
  // string.
  std::optional<std::string> bytes;
};

void ExpectReads(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    // 1024 is above every file these cases write, so TooLarge never applies here.
    const RegularFile file = ReadRegularFile(c.path, 1024);
    EXPECT_EQ(file.status, c.status) << c.name;
    EXPECT_EQ(file.bytes, c.bytes.value_or("")) << c.name;
  }
}

TEST_F(ReadRegularFileTest, ReadsRegularFilesWholeAndTellsMissingFromUnreadable) {
  ExpectReads({
      {"text", Write("a.ini", "[s]\r\nk=v\r\n"), RegularFileStatus::Read, "[s]\r\nk=v\r\n"},
      {"binary with NUL", Write("b.jpg", std::string("\xFF\xD8\0\xFF", 4)), RegularFileStatus::Read,
       std::string("\xFF\xD8\0\xFF", 4)},
      {"empty", Write("empty.ini", ""), RegularFileStatus::Read, ""},
      {"missing", folder_ / "missing.ini", RegularFileStatus::Missing, std::nullopt},
      {"in a missing folder", folder_ / "no" / "x.ini", RegularFileStatus::Missing, std::nullopt},
      {"folder", folder_, RegularFileStatus::Unreadable, std::nullopt},
#ifdef _WIN32
      {"device", "NUL", RegularFileStatus::Unreadable, std::nullopt},
#endif
  });
}

#ifndef _WIN32

// Links, named pipes, devices and sockets: whatever is not a regular file is refused at once.
class SpecialFilesTest : public ReadRegularFileTest {
protected:
  // SIGALRM's default action ends the process, so a read stuck on a pipe fails the run after 20
  // seconds.
  void SetUp() override {
    // A call that waited on a pipe would hang the test run; the alarm ends it instead.
    ::alarm(20);
  }
  // Cancelling the alarm keeps it from firing during a later test.
  void TearDown() override {
    ::alarm(0);
    if (socket_ >= 0) ::close(socket_);
  }

  fs::path Fifo(const std::string& name) {
    const fs::path path = folder_ / name;
    // Making the pipe does not open it, so nothing holds its writing end and an open for reading
    // would wait.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  fs::path Socket(const std::string& name) {
    const fs::path path = folder_ / name;
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is value-initialized and at most size - 1 bytes are copied, so sun_path always
    // ends in a zero byte.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // bind creates the socket file at the path; the descriptor stays open until TearDown closes
    // it.
    EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return path;
  }

  fs::path Link(const std::string& name, const fs::path& to) {
    fs::create_symlink(to, folder_ / name);
    return folder_ / name;
  }

  int socket_ = -1;
};

TEST_F(SpecialFilesTest, FollowsLinksToFilesAndNeverWaitsOnAnythingElse) {
  ExpectReads({
      {"link to a file", Link("link.ini", Write("a.ini", "[s]\r\nk=v\r\n")),
       RegularFileStatus::Read, "[s]\r\nk=v\r\n"},
      {"below a file", folder_ / "a.ini" / "x.ini", RegularFileStatus::Missing, std::nullopt},
      {"dangling link", Link("dangling.ini", folder_ / "nowhere"), RegularFileStatus::Missing,
       std::nullopt},
      {"named pipe without a writer", Fifo("fifo.ini"), RegularFileStatus::Unreadable,
       std::nullopt},
      {"link to a named pipe", Link("to-fifo.ini", folder_ / "fifo.ini"),
       RegularFileStatus::Unreadable, std::nullopt},
      {"device", "/dev/null", RegularFileStatus::Unreadable, std::nullopt},
      {"terminal device", "/dev/tty", RegularFileStatus::Unreadable, std::nullopt},
      {"socket", Socket("sock"), RegularFileStatus::Unreadable, std::nullopt},
  });
}

// The name changes between a regular file and a named pipe while it is read, as fast as it
// can: each read gives the whole file or nothing, and none waits on the pipe.
TEST_F(SpecialFilesTest, ANameSwappedForAPipeWhileItIsReadNeverHangs) {
  const fs::path name = folder_ / "setting.ini";
  const fs::path file = Write("file.src", "[s]\r\nk=v\r\n");
  const fs::path fifo = Fifo("fifo.src");
  std::atomic<bool> stop = false;
  std::atomic<bool> swap_failed = false;
  // link() gives the source a second name, and rename() then replaces `name` with it in one step,
  // so `name` refers in turn to the pipe and to the file.
  std::thread swapper([&] {
    const fs::path staged = folder_ / "staged";
    while (!stop) {
      for (const fs::path& source : {fifo, file}) {
        if (::link(source.c_str(), staged.c_str()) != 0 ||
            ::rename(staged.c_str(), name.c_str()) != 0) {
          ADD_FAILURE() << "cannot swap " << source;
          swap_failed = true;
          return;
        }
      }
    }
  });
  int read = 0;
  int refused = 0;
  // Until both kinds were met many times; the alarm ends a swapper that never runs.
  for (int i = 0; !swap_failed && (i < 20000 || read < 100 || refused < 100); ++i) {
    // The limit of 64 is above the 10-byte file, so a regular file is always read whole.
    const RegularFile result = ReadRegularFile(name, 64);
    if (result.status == RegularFileStatus::Read) {
      EXPECT_EQ(result.bytes, "[s]\r\nk=v\r\n");
      ++read;
    } else if (result.status != RegularFileStatus::Missing) {
      EXPECT_EQ(result.status, RegularFileStatus::Unreadable);
      ++refused;
    }
  }
  // The swapper checks `stop` only between full pairs of swaps, each ending with the file.
  stop = true;
  swapper.join();
}

#endif  // _WIN32

// The limit is inclusive: 4096 bytes are read at a limit of 4096 and refused at 4095, and a
// refusal returns no bytes. An empty file is read even at a limit of zero.
TEST_F(ReadRegularFileTest, RefusesWhatIsLargerThanTheLimit) {
  const fs::path path = Write("big.jpg", std::string(4096, 'x'));
  EXPECT_EQ(ReadRegularFile(path, 4096).bytes, std::string(4096, 'x'));
  const RegularFile refused = ReadRegularFile(path, 4095);
  EXPECT_EQ(refused.status, RegularFileStatus::TooLarge);
  EXPECT_EQ(refused.bytes, "");
  EXPECT_EQ(ReadRegularFile(Write("empty", ""), 0).status, RegularFileStatus::Read);
}

TEST_F(ReadRegularFileTest, ReportsThePermissionsOfTheFileRead) {
  const fs::path path = Write("ro.ini", "x");
#ifdef _WIN32
  // Windows knows only the read-only attribute, which takes every write bit away.
  const fs::perms writable =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(path, writable, fs::perm_options::remove);
  RegularFile file = ReadRegularFile(path, 16);
  EXPECT_EQ(file.status, RegularFileStatus::Read);
  EXPECT_EQ(file.permissions & writable, fs::perms::none);
  // Adding back only owner_write clears the read-only attribute, so all three write bits are
  // reported again.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  file = ReadRegularFile(path, 16);
  EXPECT_EQ(file.permissions & writable, writable);
#else
  // The first set lacks owner_write and the second lacks group_read; both keep owner_read, so each
  // read succeeds and the reported bits must match exactly.
  for (const fs::perms perms : {fs::perms::owner_read | fs::perms::group_read,
                                fs::perms::owner_read | fs::perms::owner_write}) {
    fs::permissions(path, perms);
    const RegularFile file = ReadRegularFile(path, 16);
    EXPECT_EQ(file.status, RegularFileStatus::Read);
    EXPECT_EQ(file.permissions, perms);
  }
#endif
}

}  // namespace
}  // namespace morvex

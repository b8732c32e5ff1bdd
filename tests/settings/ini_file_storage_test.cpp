/*
 * Tests IniFileStorage, which parses INI bytes into sections and keys, reads values by a backslash
 * path under a default section, and serializes back with CRLF line ends, dropping comments and
 * stray lines. Section and key names match without regard to case. A repeated section joins the
 * first, and a duplicated key is read and replaced at its last copy. Load and Flush tie the store
 * to a file: Flush replaces the whole file through a temporary file beside it. A file without
 * write permission, or one that is not a readable regular file, makes the store read-only, and
 * writes are then dropped. Byte-order marks and code page 932 must round-trip byte for byte.
 */
#include "settings/ini_file_storage.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/atomic_file.h"
#include "tests/support/utf16_bytes.h"

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings_files.h"

namespace morvex {
namespace {

using testing::CrLf;
using testing::ReadBytes;
using testing::TempFolderTest;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Every rule of the reader at once: blanks, comments, stray lines, a repeated section,
// repeated keys, and the three kinds of line end.
constexpr std::string_view kMixedFile =
    "orphan=before any section\r\n"
    "[ Morvex ]\r\n"
    "  Dir =  E:\\out \r\n"
    "; Dir=commented out\r\n"
    "videocodec\r\n"
    "Key With Blanks\t=\tvalue with = inside\n"
    "empty=\r"
    "dup=first\r\n"
    "\r\n"
    "[Form1]\r\n"
    "NormPos=1,2,3,4\r\n"
    "[morvex]\r\n"
    "dup=last\r\n"
    "extra=from the repeated header";

// With "morvex" as the default section, a path without a backslash reads that section. The code
// page defaults to UTF-8.
IniFileStorage ParsedStore(std::string_view bytes, const CodePage& cp = CodePage::Utf8()) {
  IniFileStorage store(cp);
  store.SetDefaultSection("morvex");
  store.Parse(bytes);
  return store;
}

TEST(IniFileStorage, ReadsWhatTheParserKeeps) {
  const IniFileStorage store = ParsedStore(kMixedFile);
  const struct {
    std::string_view path;
    std::optional<std::string_view> value;
  } cases[] = {
      {"Dir", "E:\\out"},
      {"DIR", "E:\\out"},
      {"MORVEX\\dir", "E:\\out"},
      {"Key With Blanks", "value with = inside"},
      {"empty", ""},
      {"dup", "last"},
      {"extra", "from the repeated header"},
      {"Form1\\NormPos", "1,2,3,4"},
      {"form1\\normpos", "1,2,3,4"},
      {"orphan", std::nullopt},
      {"videocodec", std::nullopt},
      {"; Dir", std::nullopt},
      {"NormPos", std::nullopt},
  };
  // Presence and value are checked together. An empty value counts as present and reads as "",
  // while lines outside any section, lines without "=", comments and keys of another section read
  // as absent and give the fallback. Header names, keys and values are trimmed, as " Morvex " and
  // "  Dir =  E:\\out " show.
  for (const auto& c : cases) {
    EXPECT_EQ(store.HasKey(c.path), c.value.has_value()) << c.path;
    EXPECT_EQ(store.ReadString(c.path, "<absent>"), c.value.value_or("<absent>")) << c.path;
  }
}

TEST(IniFileStorage, WritesBackWithoutCommentsReplacingTheLastDuplicate) {
  IniFileStorage store = ParsedStore(kMixedFile);
  store.WriteString("dup", "replaced");
  store.WriteString("new", "appended");
  store.WriteString("FORM1\\normpos", "9,9,9,9");
  store.WriteString("Form3\\Left", "5");

  // The first spelling of a header is kept, trimmed, and existing keys keep their spelling even
  // when written in another case. Only the last "dup" is replaced. New keys go to the end of their
  // section, and a new section goes after all others, spelled as written.
  EXPECT_EQ(store.Serialize(),
            CrLf({"[Morvex]", "Dir=E:\\out", "Key With Blanks=value with = inside",
                  "empty=", "dup=first", "dup=replaced", "extra=from the repeated header",
                  "new=appended", "", "[Form1]", "NormPos=9,9,9,9", "", "[Form3]", "Left=5", ""}));
}

TEST(IniFileStorage, KeyPathsSplitAtTheLastBackslash) {
  IniFileStorage store = ParsedStore(
      CrLf({"[morvex]", "k=default", "[a\\b]", "k=nested", "[a]", "k=plain", "[]", "k=unnamed"}));
  // Everything before the last backslash names the section, nested backslashes included. An empty
  // section part means the default section, not "[]", and an empty key is never found.
  const struct {
    std::string_view path;
    std::string_view value;
  } cases[] = {{"k", "default"},          {"\\k", "default"}, {"a\\b\\k", "nested"},
               {"A\\B\\K", "nested"},     {"a\\k", "plain"},  {"a\\b\\", "<absent>"},
               {"a\\b\\c\\k", "<absent>"}};
  for (const auto& c : cases) EXPECT_EQ(store.ReadString(c.path, "<absent>"), c.value) << c.path;

  // The default section can be changed at any time. Set to "", it reaches the section whose header
  // is "[]".
  store.SetDefaultSection("a");
  EXPECT_EQ(store.ReadString("k", ""), "plain");
  store.SetDefaultSection("");
  EXPECT_EQ(store.ReadString("k", ""), "unnamed");
}

TEST(IniFileStorage, ReadsIntegersAsSignedDecimalWithin32Bits) {
  // Accepted: an optional single sign, decimal digits with leading zeros allowed, and the empty
  // text as 0, all within the int32 range. Blanks, fractions, hex forms and full-width digits are
  // refused.
  const struct {
    std::string_view stored;
    std::optional<std::int32_t> expected;  // none: a conversion error
  } cases[] = {
      {"", 0},
      {"42", 42},
      {"-1", -1},
      {"+5", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"$1F", std::nullopt},
      {"0x1F", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"- 5", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"１２", std::nullopt},  // full-width digits
  };
  IniFileStorage store(CodePage::Utf8());
  for (const auto& c : cases) {
    // Each case overwrites the same key, so every read sees only that case's text.
    store.WriteString("s\\v", c.stored);
    if (c.expected) {
      EXPECT_EQ(store.ReadInteger("s\\v", 77), *c.expected) << "'" << c.stored << "'";
      continue;
    }
    // A present but malformed value throws IntegerConversionError rather than returning the
    // fallback 77, which serves only absent keys. The message quotes the stored text.
    try {
      store.ReadInteger("s\\v", 77);
      ADD_FAILURE() << "no error for '" << c.stored << "'";
    } catch (const IntegerConversionError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + std::string(c.stored) + "' は整数ではありません");
    }
  }
}

TEST(IniFileStorage, ReadsBooleansAsWordsOrIntegers) {
  // The words true, yes, y, false, no and n match without regard to case. Other text is read as an
  // integer, nonzero being true, so "" gives false even with a true fallback. "on" and "yes!"
  // throw.
  const struct {
    std::string_view stored;
    bool fallback;
    std::optional<bool> expected;  // none: a conversion error
  } cases[] = {
      {"TRUE", false, true},
      {"true", false, true},
      {"Yes", false, true},
      {"y", false, true},
      {"Y", false, true},
      {"1", false, true},
      {"2", false, true},
      {"-1", false, true},
      {"FALSE", true, false},
      {"fAlSe", true, false},
      {"no", true, false},
      {"N", true, false},
      {"0", true, false},
      {"", true, false},
      {"maybe", true, std::nullopt},
      {"on", false, std::nullopt},
      {"yes!", false, std::nullopt},
  };
  IniFileStorage store(CodePage::Utf8());
  for (const auto& c : cases) {
    store.WriteString("s\\b", c.stored);
    if (c.expected) {
      EXPECT_EQ(store.ReadBoolean("s\\b", c.fallback), *c.expected) << "'" << c.stored << "'";
    } else {
      EXPECT_THROW(store.ReadBoolean("s\\b", c.fallback), IntegerConversionError) << c.stored;
    }
  }
}

TEST(IniFileStorage, ANulEndsTheValue) {
  using namespace std::string_literals;
  IniFileStorage store(CodePage::Utf8());
  // The string literal suffix keeps the embedded NUL bytes. Each value must stop at its NUL, while
  // the following line is still read as its own key.
  store.Parse("[m]\r\nDir=/v/out\0/elsewhere\r\nvideocodec=3\0x\r\nForce=TRUE\0no\r\n"s);
  EXPECT_EQ(store.ReadString("m\\Dir", ""), "/v/out");
  EXPECT_EQ(store.ReadInteger("m\\videocodec", -1), 3);
  EXPECT_TRUE(store.ReadBoolean("m\\Force", false));
}

TEST(IniFileStorage, AbsentKeysGiveTheFallback) {
  const IniFileStorage store = ParsedStore(CrLf({"[morvex]", "present=abc"}));
  EXPECT_EQ(store.ReadString("absent", "fallback"), "fallback");
  EXPECT_EQ(store.ReadInteger("absent", -7), -7);
  EXPECT_TRUE(store.ReadBoolean("absent", true));
  // "Other" is no section, so the key present in morvex does not answer this path.
  EXPECT_FALSE(store.ReadBoolean("Other\\present", false));
}

TEST(IniFileStorage, WritesIntegersAndBooleansAsTheirTexts) {
  IniFileStorage store(CodePage::Utf8());
  store.SetDefaultSection("morvex");
  store.WriteInteger("a", -1);
  store.WriteInteger("b", INT32_MIN);
  store.WriteInteger("c", 12);
  store.WriteBoolean("d", true);
  store.WriteBoolean("e", false);
  // A string written over the boolean replaces it in place, leaving "e=".
  store.WriteString("e", "");
  EXPECT_EQ(store.Serialize(),
            CrLf({"[morvex]", "a=-1", "b=-2147483648", "c=12", "d=TRUE", "e=", ""}));
  // A store without keys serializes to nothing, not even a header.
  EXPECT_EQ(IniFileStorage(CodePage::Utf8()).Serialize(), "");
}

// A file that began with a byte-order mark is read in that encoding whatever the code page,
// and written back in it, mark included.
TEST(IniFileStorage, KeepsTheEncodingOfAByteOrderMark) {
  // The last character lies beyond the basic plane, so the UTF-16 cases also check that a
  // surrogate pair survives decoding and encoding.
  const std::u16string before16 = u"[morvex]\r\nDir=C:\\動画\\𠮷\r\n\r\n";
  const std::u16string after16 = u"[morvex]\r\nDir=E:\\出力\r\n\r\n";
  const std::string before8 = "[morvex]\r\nDir=C:\\動画\\𠮷\r\n\r\n";
  const std::string after8 = "[morvex]\r\nDir=E:\\出力\r\n\r\n";
  const struct {
    std::string_view name;
    std::string before;
    std::string after;
  } cases[] = {
      {"UTF-16LE", Utf16Bytes(before16, false), Utf16Bytes(after16, false)},
      {"UTF-16BE", Utf16Bytes(before16, true), Utf16Bytes(after16, true)},
      {"UTF-8", "\xEF\xBB\xBF" + before8, "\xEF\xBB\xBF" + after8},
  };
  for (const auto& c : cases) {
    IniFileStorage store = ParsedStore(c.before, CodePage::Cp932());
    EXPECT_EQ(store.ReadString("Dir", ""), "C:\\動画\\𠮷") << c.name;
    EXPECT_EQ(store.Serialize(), c.before) << c.name;
    store.WriteString("Dir", "E:\\出力");
    EXPECT_EQ(store.Serialize(), c.after) << c.name;
  }
}

TEST(IniFileStorage, ReadsAndWritesTheCodePage) {
  // 動画表 in code page 932; the last character's trail byte is a backslash.
  const std::string file = "[morvex]\r\nDir=C:\\\x93\xae\x89\xe6\\\x95\\\r\n\r\n";
  IniFileStorage store = ParsedStore(file, CodePage::Cp932());
  // Values come back converted from the code page into UTF-8. The trail byte equal to a backslash
  // stays part of its character.
  EXPECT_EQ(store.ReadString("Dir", ""), "C:\\動画\\表");
  EXPECT_EQ(store.Serialize(), file);
  store.WriteString("Dir", "表");
  // A written UTF-8 value is converted back into the code page on serialization.
  EXPECT_EQ(store.Serialize(), "[morvex]\r\nDir=\x95\\\r\n\r\n");
}

// EntryNames lists only the direct entries of the temporary folder, so a test can show that a
// flush left no temporary file beside the settings file.
class IniFileStorageFile : public TempFolderTest {
protected:
  std::set<std::string> EntryNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(IniFileStorageFile, FlushCreatesTheMissingFolderAndFile) {
  const fs::path path = folder_ / "a" / "b" / "morvex.ini";
  IniFileStorage store(CodePage::Utf8());
  // A path whose folders do not exist loads as an empty, writable store without error.
  store.Load(path);
  EXPECT_FALSE(store.ReadOnly());
  EXPECT_FALSE(store.HasKey("morvex\\Dir"));
  store.WriteString("morvex\\Dir", "E:\\out");
  // Flush must create both missing folders before it writes the file.
  store.Flush();
  EXPECT_EQ(ReadBytes(path), CrLf({"[morvex]", "Dir=E:\\out", ""}));
}

TEST_F(IniFileStorageFile, FlushReplacesTheFileWithTheWholeCopy) {
  const fs::path path = folder_ / "morvex.ini";
  WriteBytes(path, "; mine\n[Form1]\nShowCmd=1\n[morvex]\nDir=old\n");
  IniFileStorage store(CodePage::Utf8());
  store.Load(path);
  store.WriteString("morvex\\Dir", "new");
  store.Flush();
  // The file is rewritten from the store alone, so the comment is lost and the LF line ends become
  // CRLF.
  EXPECT_EQ(ReadBytes(path), CrLf({"[Form1]", "ShowCmd=1", "", "[morvex]", "Dir=new", ""}));
}

// The test is on the permission bits (on Windows, the read-only attribute), not on what the
// process may do, so it holds for an administrator too.
TEST_F(IniFileStorageFile, ReadOnlyFileIsNeverChanged) {
  const fs::path path = folder_ / "morvex.ini";
  const std::string original = "; note\n[morvex]\nDir=E:\\keep\nNewLine=TRUE\n";
  WriteBytes(path, original);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  IniFileStorage store(CodePage::Utf8());
  store.Load(path);
  // The lack of write permission bits is noticed at load.
  EXPECT_TRUE(store.ReadOnly());
  store.WriteString("morvex\\Dir", "changed");
  store.WriteBoolean("morvex\\NewLine", false);
  store.WriteInteger("Form1\\ShowCmd", 3);
  // Writes to a read-only store are dropped in memory too, so reads still give the loaded values.
  EXPECT_EQ(store.ReadString("morvex\\Dir", ""), "E:\\keep");
  EXPECT_TRUE(store.ReadBoolean("morvex\\NewLine", false));
  EXPECT_FALSE(store.HasKey("Form1\\ShowCmd"));
  store.Flush();

  EXPECT_EQ(ReadBytes(path), original);
  // Flush neither rewrites the file nor restores its write permission.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(IniFileStorageFile, FlushIntoAFileInsteadOfAFolderFailsSilently) {
  const fs::path blocker = folder_ / "blocker";
  WriteBytes(blocker, "not a folder");
  IniFileStorage store(CodePage::Utf8());
  // The path's folder part runs through a regular file, so neither the folder nor the file can be
  // created there.
  store.Load(blocker / "morvex.ini");
  EXPECT_FALSE(store.ReadOnly());
  store.WriteString("morvex\\Dir", "x");
  EXPECT_NO_THROW(store.Flush());
  EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

TEST_F(IniFileStorageFile, FailedReplaceLeavesWhatIsThereAndNoDebris) {
  const fs::path path = folder_ / "morvex.ini";
  WriteBytes(path, "[morvex]\nDir=old\n");
  IniFileStorage store(CodePage::Utf8());
  store.Load(path);
  store.WriteString("morvex\\Dir", "new");
  // Something else takes the name before the flush: a folder cannot be replaced by a file.
  fs::remove(path);
  fs::create_directory(path);
  WriteBytes(path / "inside", "kept");

  EXPECT_NO_THROW(store.Flush());
  EXPECT_EQ(ReadBytes(path / "inside"), "kept");
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder_)) entries.push_back(entry.path());
  // Only the blocking folder remains, so the failed replace left no temporary file beside it.
  EXPECT_EQ(entries, std::vector<fs::path>{path});
}

// Named pipes, links and killed writers are POSIX matters.
#ifndef _WIN32

// Whatever takes the file's name and is not a readable regular file is left as it is, and
// loading it never waits: no writer ever opens the named pipe.
TEST_F(IniFileStorageFile, WhatIsNoReadableFileIsNotReplaced) {
  const fs::path path = folder_ / "morvex.ini";
  const struct {
    std::string_view name;
    void (*make)(const fs::path&);
    fs::file_type type;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       fs::file_type::character},
  };
  ::alarm(20);  // a load that waited would hang the test run; the alarm ends it instead
  // Each kind is placed at the settings path in turn and removed afterwards. The store must come
  // up read-only and empty, and Flush must leave the entry's type unchanged with nothing added.
  // The /dev/null link makes status report a character device.
  for (const auto& c : cases) {
    c.make(path);
    IniFileStorage store(CodePage::Utf8());
    store.Load(path);
    EXPECT_TRUE(store.ReadOnly()) << c.name;
    EXPECT_FALSE(store.HasKey("morvex\\Dir")) << c.name;
    store.WriteString("morvex\\Dir", "x");
    store.Flush();
    EXPECT_EQ(fs::status(path).type(), c.type) << c.name;
    EXPECT_EQ(EntryNames(), std::set<std::string>{"morvex.ini"}) << c.name;
    fs::remove(path);
  }
  ::alarm(0);
}

TEST_F(IniFileStorageFile, FlushWritesThroughASymbolicLink) {
  const fs::path target = folder_ / "shared" / "morvex.ini";
  fs::create_directories(target.parent_path());
  WriteBytes(target, "[morvex]\r\nDir=old\r\n");
  const fs::path link = folder_ / "morvex.ini";
  // The link's target is relative, so it resolves from the link's own folder.
  fs::create_symlink(fs::path("shared") / "morvex.ini", link);

  IniFileStorage store(CodePage::Utf8());
  store.Load(link);
  EXPECT_EQ(store.ReadString("morvex\\Dir", ""), "old");
  store.WriteString("morvex\\Dir", "new");
  store.Flush();
  // Flush writes the file the link names and keeps the link itself as a link.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), CrLf({"[morvex]", "Dir=new", ""}));
  EXPECT_EQ(EntryNames(), (std::set<std::string>{"morvex.ini", "shared"}));
}

// A flush cut short by a killed program leaves a temporary file beside the settings file.
// The next load removes it, unless a write is still in progress in a running program.
TEST_F(IniFileStorageFile, LoadRemovesWhatAKilledFlushLeftButNotAWriteInProgress) {
  const fs::path path = folder_ / "morvex.ini";
  WriteBytes(path, "[morvex]\r\nDir=old\r\n");
  // The leftover follows the name shape of the store's temporary files and must be removed. The
  // ".other-" file has the same shape under another prefix and must survive.
  WriteBytes(folder_ / ".morvex-0Ab9zZ.tmp", "[morvex]\r\nDir=half");  // an earlier run's
  WriteBytes(folder_ / ".other-0Ab9zZ.tmp", "not ours");

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child holds an AtomicFileWriter mid-write, reports over the pipe once its bytes are
  // written, then sleeps. This keeps a live process owning an unfinished temporary file.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(ready[0]);
    AtomicFileWriter write(path, FileMode::Normal);
    const char report = write.Write("[morvex]\r\nDir=unfinished") ? 'w' : 'f';
    if (::write(ready[1], &report, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char report = 0;
  // Blocking on the pipe makes the parent load only after the child's write has happened.
  ASSERT_EQ(::read(ready[0], &report, 1), 1);
  ::close(ready[0]);
  // 'f' would mean the child's write failed, leaving no write in progress to protect.
  ASSERT_EQ(report, 'w');

  IniFileStorage store(CodePage::Utf8());
  store.Load(path);
  EXPECT_EQ(store.ReadString("morvex\\Dir", ""), "old");
  std::set<std::string> names = EntryNames();
  EXPECT_EQ(names.count(".morvex-0Ab9zZ.tmp"), 0u);
  // The write in progress has a temporary name unknown to the test, so it is counted rather than
  // named.
  EXPECT_EQ(names.size(), 3u);  // the file, the other program's file, the write in progress

  ::kill(writer, SIGKILL);
  // Once the child is killed and reaped, its temporary file belongs to no running process, and the
  // next load must remove it.
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  store.Load(path);
  // The unfinished write never replaced the settings file, so the old value remains.
  EXPECT_EQ(store.ReadString("morvex\\Dir", ""), "old");
  EXPECT_EQ(EntryNames(), (std::set<std::string>{"morvex.ini", ".other-0Ab9zZ.tmp"}));
}

#endif  // _WIN32

// Files of that size load in linear time; bench/ini_load_bench measures it.
TEST(IniFileStorage, ManySectionsAndKeysReadBackWhole) {
  constexpr int kSections = 100000;
  std::string file;
  for (int i = 0; i < kSections; ++i) {
    file += "[Form" + std::to_string(i) + "]\r\nLeft=" + std::to_string(i) + "\r\n\r\n";
  }
  std::string big_section = "[Big]\r\n";
  for (int i = 0; i < kSections; ++i) big_section += "k" + std::to_string(i) + "=v\r\n";
  // The repeated k0 must win on read, while serialization keeps both copies where they stand.
  big_section += "k0=last\r\n\r\n";

  // The closing "[form5]" repeats an earlier header in another case, so its key joins Form5.
  IniFileStorage store = ParsedStore(file + big_section + "[form5]\r\nTop=9\r\n");
  for (const int i : {0, 1, 5, 4242, kSections - 1}) {
    EXPECT_EQ(store.ReadInteger("FORM" + std::to_string(i) + "\\left", -1), i) << i;
  }
  EXPECT_EQ(store.ReadInteger("Form5\\Top", -1), 9);  // a repeated header joins the first
  // Sections run from Form0 to Form99999 only.
  EXPECT_FALSE(store.HasKey("Form100000\\Left"));
  EXPECT_EQ(store.ReadString("big\\K0", ""), "last");
  EXPECT_EQ(store.ReadString("Big\\k99999", ""), "v");

  store.WriteString("Form5\\Top", "10");
  store.WriteString("Form99999\\Width", "7");
  const std::string form5 = "[Form5]\r\nLeft=5\r\n";
  // Because the repeated header joined Form5, Top goes after Form5's Left. The merged "[form5]"
  // header vanishes, so the expected text is the Form sections plus Big.
  file.insert(file.find(form5) + form5.size(), "Top=10\r\n");
  file.insert(file.size() - 2, "Width=7\r\n");  // the last Form section, before its blank line
  EXPECT_EQ(store.Serialize(), file + big_section);
}

}  // namespace
}  // namespace morvex

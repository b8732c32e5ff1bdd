/*
 * Checks ProfileReader, which reads a profile from bytes or a file and answers GetString(section,
 * key, default), and ParseProfileInteger, the integer rule behind COUNT. Most tests feed crafted
 * bytes through FromBytes with a code page and then compare lookups. Together they cover section
 * and key matching, blank trimming, which of several duplicates wins, quote stripping, a NUL
 * ending a value, and values cut at kMaxProfileValueLength UTF-16 units. They also cover decoding
 * by byte-order mark or code page, surrogate repair, and, on non-Windows systems, what counts as a
 * readable file.
 */
#include "presets/profile_reader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/support/utf16_bytes.h"
#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace morvex {
namespace {

constexpr std::size_t kMax = ProfileReader::kMaxProfileValueLength;

// Builds long values whose length in pieces is known exactly, for checks around the kMax cut.
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct Lookup {
  std::string section;
  std::string key;
  std::string expected;
};

void ExpectLookups(const ProfileReader& reader, const std::vector<Lookup>& lookups) {
  for (const Lookup& l : lookups) {
    EXPECT_EQ(reader.GetString(l.section, l.key, "<none>"), l.expected)
        << "[" << l.section << "] " << l.key;
  }
}

TEST(ProfileReader, FindsSectionsAndKeysAsTheProfileInterfaceDoes) {
  const std::string file =
      "stray=before any section\r\n"
      "[ Video ]\r\n"
      "  Label0 \t=\t H.264  \r\n"
      "PARAM0=-vf scale=640:480 -b:v 1000k\r\n"
      "label0=second key of the same name\r\n"
      "; comment=not a comment here\r\n"
      ";COUNT=9\r\n"
      "a line without equals\r\n"
      "COUNT\r\n"
      "empty=\r\n"
      "[video]\r\n"
      "LABEL0=repeated section\r\n"
      "EXTRA=only in the repeated section\r\n"
      "[Audio]\n"
      "PARAM0=lf only\r"
      "PARAM1=cr only\n"
      "\n"
      "[broken\n"
      "PARAM2=after a broken header\n"
      "[]\n"
      "k=empty section name\n";
  const ProfileReader reader = ProfileReader::FromBytes(file, CodePage::Utf8());
  // The expectations show the following. Names match without case and with blanks trimmed. The
  // first key of a name and the first section of a name win, since EXTRA in the repeated [video]
  // is not found. Lines starting with ';' are ordinary keys. Lines without '=' and keys before any
  // section are unreachable. A header lacking ']' leaves its keys in the previous section. "[]"
  // names a section "". LF, CR and CRLF all end a line.
  ExpectLookups(reader, {
                            {"video", "LABEL0", "H.264"},
                            {"VIDEO", "label0", "H.264"},
                            {"Video", "param0", "-vf scale=640:480 -b:v 1000k"},
                            {"video", "; comment", "not a comment here"},
                            {"video", ";COUNT", "9"},
                            {"video", "COUNT", "<none>"},
                            {"video", "empty", ""},
                            {"video", "EXTRA", "<none>"},
                            {"video", "stray", "<none>"},
                            {"audio", "PARAM0", "lf only"},
                            {"audio", "PARAM1", "cr only"},
                            {"audio", "PARAM2", "after a broken header"},
                            {"", "k", "empty section name"},
                            {"missing", "LABEL0", "<none>"},
                            {"video", "missing", "<none>"},
                        });
}

TEST(ProfileReader, StripsOnlyAMatchingPairOfQuotes) {
  // A quote pair is stripped only when the trimmed value starts and ends with the same quote
  // character and holds at least two; blanks inside the pair stay, and quotes in the middle of a
  // value are left alone.
  const std::vector<Lookup> cases = {
      {"s", "double", "-metadata title=a b"},
      {"s", "single", "x"},
      {"s", "inner_blanks", "  padded  "},
      {"s", "empty_pair", ""},
      {"s", "lone", "\""},
      {"s", "mixed", "\"x'"},
      {"s", "only_open", "\"x"},
      {"s", "inside", "-vf \"scale=1:2\" -an"},
  };
  const std::string file =
      "[s]\n"
      "double=\"-metadata title=a b\"\n"
      "single='x'\n"
      "inner_blanks=  \"  padded  \"  \n"
      "empty_pair=\"\"\n"
      "lone=\"\n"
      "mixed=\"x'\n"
      "only_open=\"x\n"
      "inside=-vf \"scale=1:2\" -an\n";
  ExpectLookups(ProfileReader::FromBytes(file, CodePage::Utf8()), cases);
}

// What follows a NUL in a value never reaches a command line.
TEST(ProfileReader, ANulEndsTheValue) {
  using namespace std::string_literals;
  const std::string file =
      "[v]\nPARAM0=-c:v libx264\0; touch pwned\nPARAM1=\"-an\0x\"\nPARAM2=\0\n"s;
  const ProfileReader reader = ProfileReader::FromBytes(file, CodePage::Utf8());
  EXPECT_EQ(reader.GetString("v", "PARAM0", "none"), "-c:v libx264");
  // The quote pair is stripped first and the NUL cuts afterwards; otherwise the opening quote
  // would be left behind, as only_open shows it is when no pair matches.
  EXPECT_EQ(reader.GetString("v", "PARAM1", "none"), "-an");
  EXPECT_EQ(reader.GetString("v", "PARAM2", "none"), "");
}

TEST(ProfileReader, CutsValuesToTheBufferOfTheProfileInterface) {
  struct Case {
    std::string name;
    std::string value;
    std::string expected;
  };
  // kMax counts UTF-16 units, not bytes: "japanese" keeps kMax characters, 3*kMax UTF-8 bytes.
  // pair_fits is kMax-2+2 = kMax units, so the emoji stays; pair_split would be kMax-1+2 = kMax+1,
  // so the whole pair goes.
  const std::vector<Case> cases = {
      {"ascii", Repeat("a", 3000), Repeat("a", kMax)},
      {"exact", Repeat("b", kMax), Repeat("b", kMax)},
      // Japanese characters are one UTF-16 unit but three UTF-8 bytes each.
      {"japanese", Repeat("表", 3000), Repeat("表", kMax)},
      // A character outside the BMP takes two units: it is kept whole or dropped whole.
      {"pair_fits", Repeat("c", kMax - 2) + "😀" + "tail", Repeat("c", kMax - 2) + "😀"},
      {"pair_split", Repeat("d", kMax - 1) + "😀", Repeat("d", kMax - 1)},
      // The quotes go before the value is cut.
      {"quoted", "\"" + Repeat("e", 3000) + "\"", Repeat("e", kMax)},
  };
  std::string file = "[s]\n";
  for (const Case& c : cases) file += c.name + "=" + c.value + "\n";
  const ProfileReader reader = ProfileReader::FromBytes(file, CodePage::Utf8());
  for (const Case& c : cases) EXPECT_EQ(reader.GetString("s", c.name, ""), c.expected) << c.name;
  // The default passed in is cut to the same length as a value read from the file.
  EXPECT_EQ(reader.GetString("s", "missing", Repeat("f", 3000)), Repeat("f", kMax));
}

TEST(ProfileReader, DecodesByByteOrderMarkElseByCodePage) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::u16string text = u"[表示]\r\nLABEL0=日本語 😀\r\n";
  const std::vector<Case> cases = {
      {"utf-16le", Utf16Bytes(text, false)},
      {"utf-16be", Utf16Bytes(text, true)},
      {"utf-8 with mark", "\xEF\xBB\xBF[表示]\r\nLABEL0=日本語 😀\r\n"},
  };
  for (const Case& c : cases) {
    // The mark decides, whatever the code page.
    const ProfileReader reader = ProfileReader::FromBytes(c.bytes, CodePage::Cp932());
    EXPECT_EQ(reader.GetString("表示", "LABEL0", ""), "日本語 😀") << c.name;
  }

  // Without a mark the bytes are in the code page: 表 ends in the byte of "\" and ゾ in
  // that of "]", which must not end the section name.
  const std::string cp932 = "[\x83\x5D]\r\nLABEL0=\x95\x5C\x8E\xA6\r\n";
  const ProfileReader reader = ProfileReader::FromBytes(cp932, CodePage::Cp932());
  // Lookups take UTF-8 names while the file is in the code page, so the reader converts section
  // names before matching them.
  EXPECT_EQ(reader.GetString("ゾ", "LABEL0", ""), "表示");
}

TEST(ProfileReader, RepairsUnpairedSurrogatesInUtf16) {
  std::u16string text = u"[s]\nk=";
  text += static_cast<char16_t>(0xD83D);  // high half without its low half
  text += u'x';
  text += static_cast<char16_t>(0xDC00);  // low half alone
  const ProfileReader reader = ProfileReader::FromBytes(Utf16Bytes(text, false), CodePage::Utf8());
  // Each lone surrogate becomes one U+FFFD, and the valid character between them is kept.
  EXPECT_EQ(reader.GetString("s", "k", ""), "\uFFFDx\uFFFD");
}

#ifndef _WIN32
// A named pipe that nobody writes to, a device or a folder in place of setting.ini reads as
// empty at once; waiting for a writer would stop the program's start for good.
TEST(ProfileReader, WhatIsNoReadableRegularFileReadsAsEmpty) {
  const ScratchFolder scratch;
  const std::filesystem::path& dir = scratch.Path();
  const std::filesystem::path file = dir / "setting.ini";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[size]\r\nCOUNT=2\r\n";
  }
  std::filesystem::create_symlink(file, dir / "link.ini");
  const std::filesystem::path fifo = dir / "fifo.ini";
  // The pipe is made readable and writable by the owner only, and no writer ever opens it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "device.ini");

  // A regular file and a symbolic link to it both read normally.
  for (const std::filesystem::path& path : {file, dir / "link.ini"}) {
    EXPECT_EQ(ProfileReader::FromFile(path, CodePage::Utf8()).GetString("size", "COUNT", "d"), "2")
        << path;
  }
  ::alarm(20);  // a read that waited on the pipe would hang the test run; this ends it
  // A missing path, a folder, the pipe and a link to a device all fall back to the default.
  for (const std::filesystem::path& path : {dir / "missing.ini", dir, fifo, dir / "device.ini"}) {
    EXPECT_EQ(ProfileReader::FromFile(path, CodePage::Utf8()).GetString("size", "COUNT", "d"), "d")
        << path;
  }
  ::alarm(0);
  std::filesystem::remove_all(dir);
}
#endif  // _WIN32

// A sign may be followed by decimal digits, or by hex after 0x or $. Leading spaces are allowed
// but a tab or trailing text is not. A value outside the signed 32-bit range gives 0, so
// "$80000000" fails while "-$80000000" gives the minimum. Every failure reads as 0.
TEST(ParseProfileInteger, FollowsTheCountRule) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"3", 3},
      {"  3", 3},
      {"+3", 3},
      {"-5", -5},
      {"007", 7},
      {"000000000000000000012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"0x2", 2},
      {"0X1f", 31},
      {"$2", 2},
      {"$aB", 171},
      {"-$10", -16},
      {"+0x10", 16},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", -2147483647 - 1},
      {"$80000000", 0},
      {"$FFFFFFFF", 0},
      {"", 0},
      {" ", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"0x", 0},
      {"2x", 0},
      {"3 ", 0},
      {"\t3", 0},
      {"1.5", 0},
      {"1e3", 0},
      {"--1", 0},
      {"- 1", 0},
      {"0x-1", 0},
      {"$$1", 0},
      {"x10", 0},
      {"0b1", 0},
      {"12abc", 0},
      {"ab", 0},
      {"３", 0},  // full-width digit
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace morvex

/*
 * Checks how LoadPresetCatalogue turns a profile read by ProfileReader into four categories of
 * label and parameter entries. Each test builds a profile from bytes through Load, or from a file
 * on disk, then reads entries back through Category and Param. The cases cover matching sections
 * to categories, the COUNT rule and its cap, gaps below COUNT, long values being cut, and
 * code-page conversion. The last test holds the shipped setting file to its rules. The same code
 * page is handed to both the reader and the loader.
 */
#include "presets/preset_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace morvex {
namespace {

using Id = PresetCategoryId;

// Gathers the labels of one category in entry order, so a whole category can be checked with one
// vector comparison.
std::vector<std::string> Labels(const PresetCatalogue& catalogue, Id id) {
  std::vector<std::string> out;
  for (const PresetEntry& e : catalogue.Category(id).entries) out.push_back(e.Label);
  return out;
}

// Same as Labels but for parameters, which Param alone would only give one index at a time.
std::vector<std::string> Params(const PresetCatalogue& catalogue, Id id) {
  std::vector<std::string> out;
  for (const PresetEntry& e : catalogue.Category(id).entries) out.push_back(e.Param);
  return out;
}

// The one code page both decodes the bytes and is passed on to the loader, so labels and
// parameters are converted against the same table; UTF-8 unless a test asks otherwise.
PresetCatalogue Load(std::string_view file, const CodePage& cp = CodePage::Utf8()) {
  return LoadPresetCatalogue(ProfileReader::FromBytes(file, cp), cp);
}

// The file puts [container] first while the category list puts it last, so these only pass if
// sections are matched by name rather than by position.
TEST(PresetCatalogue, ReadsTheFourSectionsIntoTheirCategories) {
  const PresetCatalogue catalogue = Load(
      "[container]\r\nCOUNT=1\r\nLABEL0=MP4\r\nPARAM0=.mp4\r\n"
      "[videocodec]\r\nCOUNT=2\r\nLABEL0=H.264\r\nPARAM0=-vcodec libx264\r\n"
      "LABEL1=copy\r\nPARAM1=-vcodec copy\r\n"
      "[audiocodec]\r\nCOUNT=1\r\nLABEL0=AAC\r\nPARAM0=-acodec aac\r\n"
      "[size]\r\nCOUNT=1\r\nLABEL0=640x480 1Mbps\r\nPARAM0=-s 640x480 -b:v 1000k\r\n");
  EXPECT_EQ(Labels(catalogue, Id::VideoCodec), (std::vector<std::string>{"H.264", "copy"}));
  EXPECT_EQ(catalogue.Param(Id::VideoCodec, 1), "-vcodec copy");
  EXPECT_EQ(Labels(catalogue, Id::AudioCodec), std::vector<std::string>{"AAC"});
  EXPECT_EQ(catalogue.Param(Id::AudioCodec, 0), "-acodec aac");
  EXPECT_EQ(Labels(catalogue, Id::Size), std::vector<std::string>{"640x480 1Mbps"});
  EXPECT_EQ(catalogue.Param(Id::Size, 0), "-s 640x480 -b:v 1000k");
  EXPECT_EQ(Labels(catalogue, Id::Container), std::vector<std::string>{"MP4"});
  EXPECT_EQ(catalogue.Param(Id::Container, 0), ".mp4");
}

// expected holds four names, so indexing it by i relies on kPresetCategories having no more than
// four members.
TEST(PresetCatalogue, SectionNamesAreTheFileSectionsInReadingOrder) {
  const std::vector<std::string_view> expected = {"videocodec", "audiocodec", "size", "container"};
  for (std::size_t i = 0; i < kPresetCategories.size(); ++i) {
    EXPECT_EQ(SectionName(kPresetCategories[i]), expected[i]);
  }
}

// A missing file is not a failure: the load still yields every category, each with no entries.
TEST(PresetCatalogue, MissingFileGivesFourEmptyCategories) {
  const PresetCatalogue catalogue = LoadPresetCatalogue(
      ProfileReader::FromFile(std::filesystem::path(MORVEX_TEST_DATA) / "no_such_setting.ini",
                              CodePage::Utf8()),
      CodePage::Utf8());
  for (const Id id : kPresetCategories) {
    EXPECT_TRUE(catalogue.Category(id).entries.empty()) << SectionName(id);
  }
}

TEST(PresetCatalogue, CountDecidesTheNumberOfEntries) {
  struct Case {
    std::string count_line;
    std::size_t expected;
  };
  // Every line offers LABEL0/1 and PARAM0/1, so the entry count comes from COUNT alone: hex with
  // 0x or $, any key case, blanks around '=' and a quote pair are accepted; zero, negative,
  // trailing junk, empty or non-numeric text all give no entries, and a key other than COUNT is
  // not read.
  const std::vector<Case> cases = {
      {"COUNT=2", 2},     {"COUNT=0x2", 2}, {"COUNT=$2", 2}, {"count = 2", 2},
      {"COUNT=\"2\"", 2}, {"COUNT=0", 0},   {"COUNT=-5", 0}, {"COUNT=2x", 0},
      {"COUNT=", 0},      {"COUNT=two", 0}, {"NUMBER=2", 0},
  };
  for (const Case& c : cases) {
    const PresetCatalogue catalogue =
        Load("[size]\n" + c.count_line + "\nLABEL0=a\nPARAM0=-a\nLABEL1=b\nPARAM1=-b\n");
    EXPECT_EQ(catalogue.Category(Id::Size).entries.size(), c.expected) << c.count_line;
  }
}

TEST(PresetCatalogue, EveryIndexBelowCountIsAnEntryPresentOrNot) {
  // Entry 1 is a gap, entry 2 lacks its parameter, entry 3 its label, and 4 and 5 lie
  // beyond the keys present; LABEL01 and the keys at COUNT and above are never read.
  const PresetCatalogue catalogue = Load(
      "[videocodec]\n"
      "COUNT=6\n"
      "LABEL0=zero\nPARAM0=-z\n"
      "LABEL01=leading zero\nPARAM01=-lz\n"
      "LABEL2=two\n"
      "PARAM3=-t\n"
      "LABEL6=six\nPARAM6=-s\n");
  // A key that is absent reads as an empty string, so each entry keeps its index: COUNT=6 gives
  // six slots whether or not their keys exist.
  EXPECT_EQ(Labels(catalogue, Id::VideoCodec),
            (std::vector<std::string>{"zero", "", "two", "", "", ""}));
  EXPECT_EQ(Params(catalogue, Id::VideoCodec),
            (std::vector<std::string>{"-z", "", "", "-t", "", ""}));
}

TEST(PresetCatalogue, ReadsTwoDigitIndexesAndKeepsDuplicateLabelsApart) {
  // The section and COUNT keys are written in unusual case to show that matching ignores case
  // there too.
  std::string file = "[VideoCodec]\ncount=12\n";
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    // Label 11 repeats label 10; key names are matched whatever their case.
    file += (i % 2 ? "label" : "LABEL") + n + "=" + (i == 11 ? "10" : n) + "\n";
    // The quotes around each parameter are stripped, so Param returns "-p n" without them.
    file += "Param" + n + "=\"-p " + n + "\"\n";
  }
  const PresetCatalogue catalogue = Load(file);
  // ASSERT rather than EXPECT, so the lookups at indexes 10 and 11 below never run past the end.
  ASSERT_EQ(catalogue.Category(Id::VideoCodec).entries.size(), 12u);
  EXPECT_EQ(catalogue.Category(Id::VideoCodec).entries[10].Label, "10");
  // Two entries with the same label are kept as separate entries, each with its own parameter.
  EXPECT_EQ(catalogue.Category(Id::VideoCodec).entries[11].Label, "10");
  EXPECT_EQ(catalogue.Param(Id::VideoCodec, 10), "-p 10");
  EXPECT_EQ(catalogue.Param(Id::VideoCodec, 11), "-p 11");
  EXPECT_EQ(catalogue.Param(Id::VideoCodec, 1), "-p 1");
}

TEST(PresetCatalogue, HoldsALongParameterAsItsFirst2047Characters) {
  // "-vf " plus 2996 characters makes 3000 in all; only the first 2047 survive.
  const std::string param = "-vf " + std::string(2996, 'x');
  const PresetCatalogue catalogue = Load("[size]\nCOUNT=1\nLABEL0=long\nPARAM0=" + param + "\n");
  EXPECT_EQ(catalogue.Param(Id::Size, 0), param.substr(0, 2047));
}

TEST(PresetCatalogue, CapsAHugeCount) {
  // The first two strings are the largest 32-bit value in decimal and in $ hex, the third is one
  // past the cap. Since back() is index size-1 and reads "last", which sits at LABEL9999, the cap
  // admits indexes 0 to 9999 and LABEL10000 is dropped.
  for (const std::string count : {"2147483647", "$7FFFFFFF", "10001"}) {
    const PresetCatalogue catalogue =
        Load("[audiocodec]\nCOUNT=" + count + "\nLABEL9999=last\nLABEL10000=beyond\n");
    const auto& entries = catalogue.Category(Id::AudioCodec).entries;
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kMaxPresetEntries)) << count;
    EXPECT_EQ(entries.back().Label, "last");
  }
}

TEST(PresetCatalogue, LabelsAndParamsTravelThroughTheCodePage) {
  // 表示 (95 5C 8E A6) carries a trail byte equal to the backslash; 😀 is not in CP932.
  const std::string file =
      "[container]\r\nCOUNT=2\r\n"
      "LABEL0=\x95\x5C\x8E\xA6\r\nPARAM0=.\x95\x5C.mkv\r\n"
      "LABEL1=\"\x95\x5C\"\r\nPARAM1=.mp4\r\n";
  const PresetCatalogue catalogue = Load(file, CodePage::Cp932());
  EXPECT_EQ(Labels(catalogue, Id::Container), (std::vector<std::string>{"表示", "表"}));
  EXPECT_EQ(catalogue.Param(Id::Container, 0), ".\x95\x5C.mkv");

  // A UTF-16 file can hold what the code page lacks: the label shows the substitute and
  // the parameter carries it as a byte.
  std::u16string text = u"[size]\r\nCOUNT=1\r\nLABEL0=日本 😀 €\r\nPARAM0=-metadata title=表😀\r\n";
  // The FF FE mark followed by each unit written low byte first makes a little-endian UTF-16 file;
  // the emoji is written as its two surrogate units.
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  const PresetCatalogue from_utf16 = Load(bytes, CodePage::Cp932());
  // Characters the code page lacks become '?' in both fields: converted back to UTF-8 in the
  // label, left as a code-page byte in the parameter.
  EXPECT_EQ(Labels(from_utf16, Id::Size), std::vector<std::string>{"日本 ? ?"});
  EXPECT_EQ(from_utf16.Param(Id::Size, 0), "-metadata title=\x95\x5C?");
}

TEST(PresetCatalogue, ShippedPresetsAreComplete) {
  // The shipped file is found two folders above the test data folder, under data.
  const std::filesystem::path shipped =
      std::filesystem::path(MORVEX_TEST_DATA).parent_path().parent_path() / "data" / "setting.ini";
  ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
  const ProfileReader reader = ProfileReader::FromFile(shipped, CodePage::Utf8());
  const PresetCatalogue catalogue = LoadPresetCatalogue(reader, CodePage::Utf8());
  constexpr std::string_view kAbsent = "<absent>";
  for (const Id id : kPresetCategories) {
    const std::string_view section = SectionName(id);
    const auto& entries = catalogue.Category(id).entries;
    // Every category in the shipped file must offer at least one entry.
    EXPECT_FALSE(entries.empty()) << section;
    // Every key below COUNT is written out (an empty parameter is deliberate), and none
    // lies at COUNT, where the program would never see it.
    const auto present = [&](std::string_view key, std::size_t i) {
      // The sentinel default tells an absent key apart from one written with an empty value.
      return reader.GetString(section, std::string(key) + std::to_string(i), kAbsent) != kAbsent;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_TRUE(present("LABEL", i) && present("PARAM", i)) << section << " " << i;
      EXPECT_FALSE(entries[i].Label.empty()) << section << " " << i;
      // Size entries may have an empty parameter; every other category needs one.
      if (id != Id::Size) {
        EXPECT_FALSE(entries[i].Param.empty()) << section << " " << i;
      }
      if (id == Id::Container) {
        // Container parameters are file extensions, so each begins with a dot.
        EXPECT_EQ(entries[i].Param.front(), '.') << i;
      }
    }
    EXPECT_FALSE(present("LABEL", entries.size()) || present("PARAM", entries.size())) << section;
  }
}

}  // namespace
}  // namespace morvex

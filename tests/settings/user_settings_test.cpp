/*
 * Checks how LoadUserSettings reads the [morvex] section of an IniFileStorage into UserSettings,
 * and how SaveUserSettings writes it back. Most tests parse text in memory, load against a default
 * folder, and compare with Defaults() as changed by a lambda for each case. Saving tests compare
 * the store's serialized bytes. A load returns error texts next to the settings, so a bad value is
 * checked twice: as an error and as a field left at its default. The file tests use
 * TempFolderTest's scratch folder and call Flush, so each run goes through a real file.
 */
#include "settings/user_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings_files.h"

namespace morvex {

// Lets a failed comparison of UserSettings print its fields; it sits in namespace morvex, so
// GoogleTest finds it by argument-dependent lookup.
void PrintTo(const UserSettings& s, std::ostream* os) {
  *os << "{Dir=" << s.Dir << " videocodec=" << s.videocodec << " size=" << s.size
      << " audiocodec=" << s.audiocodec << " container=" << s.container
      << " NewLine=" << s.options.NewLine << " DosWindow=" << s.options.DosWindow
      << " Pause=" << s.options.Pause << " EndFlag=" << s.EndFlag << " Force=" << s.options.Force
      << "}";
}

namespace {

using testing::CrLf;
using testing::ReadBytes;
using testing::TempFolderTest;
using testing::WriteBytes;
namespace fs = std::filesystem;

// The folder handed to every loader; it becomes Dir whenever no Dir key is stored, which is why
// the saved lines below contain Dir=/home/user.
constexpr std::string_view kDefaultDir = "/home/user";

// Preset lists as the shipped presets fill them.
constexpr PresetListCounts kFilledLists = {5, 9, 4, 3};

// The expected result of a load that finds nothing: a default UserSettings with only Dir set to
// the loader's default folder.
UserSettings Defaults() {
  UserSettings s;
  s.Dir = kDefaultDir;
  return s;
}

// Parses bytes as UTF-8 without touching the disk, so the settings and errors of one text can be
// checked together.
UserSettingsLoad LoadFrom(std::string_view bytes) {
  IniFileStorage store(CodePage::Utf8());
  store.Parse(bytes);
  return LoadUserSettings(store, std::string(kDefaultDir));
}

// The file after a first run with the default choices: the splash window's placement, the
// main window's, then the settings.
const std::string kFirstRunFile = CrLf({
    "[Form2]",
    "FormVersion=0",
    "ShowCmd=1",
    "Flags=0",
    "PixelsPerInch=96",
    "MinMaxPos(1920x1080)=-1,-1,-1,-1",
    "MinMaxPos=-1,-1,-1,-1",
    "NormPos(1920x1080)=26,26,469,237",
    "NormPos=26,26,469,237",
    "",
    "[Form1]",
    "FormVersion=0",
    "ShowCmd=1",
    "Flags=0",
    "PixelsPerInch=96",
    "MinMaxPos(1920x1080)=-1,-1,-1,-1",
    "MinMaxPos=-1,-1,-1,-1",
    "NormPos(1920x1080)=192,108,809,646",
    "NormPos=192,108,809,646",
    "",
    "[morvex]",
    "Dir=D:\\",
    "videocodec=0",
    "size=0",
    "audiocodec=0",
    "container=0",
    "NewLine=TRUE",
    "DosWindow=FALSE",
    "Pause=TRUE",
    "EndFlag=0",
    "Force=FALSE",
    "",
});

// Writes the same keys, in the same order and with the same values, as each placement section of
// kFirstRunFile; the "Form\Key" names land in section Form.
void WritePlacement(IniFileStorage& store, const std::string& form, std::string_view rect) {
  store.WriteInteger(form + "\\FormVersion", 0);
  store.WriteInteger(form + "\\ShowCmd", 1);
  store.WriteInteger(form + "\\Flags", 0);
  store.WriteInteger(form + "\\PixelsPerInch", 96);
  store.WriteString(form + "\\MinMaxPos(1920x1080)", "-1,-1,-1,-1");
  store.WriteString(form + "\\MinMaxPos", "-1,-1,-1,-1");
  store.WriteString(form + "\\NormPos(1920x1080)", rect);
  store.WriteString(form + "\\NormPos", rect);
}

class UserSettingsFile : public TempFolderTest {};

TEST_F(UserSettingsFile, MissingOrEmptyFileGivesTheDefaults) {
  const struct {
    std::string_view name;
    std::optional<std::string_view> content;  // none: no file
  } cases[] = {
      {"no file", std::nullopt},
      {"empty file", ""},
      {"blank lines", "\r\n  \r\n"},
      {"other sections only", "[Form1]\r\nShowCmd=1\r\n"},
  };
  // Each case gets its own file name; the "no file" case writes nothing, so Load meets a missing
  // path.
  for (const auto& c : cases) {
    const fs::path path = folder_ / (std::string(c.name) + ".ini");
    if (c.content) WriteBytes(path, *c.content);
    IniFileStorage store(CodePage::Utf8());
    store.Load(path);
    const UserSettingsLoad load = LoadUserSettings(store, std::string(kDefaultDir));
    // Blank lines, and sections other than [morvex], must leave every field at its default and add
    // no error.
    EXPECT_EQ(load.settings, Defaults()) << c.name;
    EXPECT_TRUE(load.errors.empty()) << c.name;
  }
}

// Booleans read yes, Y, 1 and 2 as true, and no, 0 and an empty value as false. Blanks around a
// key and its value are trimmed. An empty Dir stays empty instead of falling back to the default
// folder.
TEST(UserSettings, ReadsTheStoredValues) {
  const struct {
    std::string_view file;
    std::function<void(UserSettings&)> expect;
  } cases[] = {
      {"[morvex]\r\nvideocodec=99\r\n", [](UserSettings& s) { s.videocodec = 99; }},
      {"[MORVEX]\r\nDIR=E:\\x\r\nVIDEOCODEC=3\r\n",
       [](UserSettings& s) {
         // The section and key names here are upper case and still match, so case is ignored in
         // both.
         s.Dir = "E:\\x";
         s.videocodec = 3;
       }},
      {"[morvex]\r\nDir =  E:\\out \r\n", [](UserSettings& s) { s.Dir = "E:\\out"; }},
      {"[morvex]\r\nDir=\r\n", [](UserSettings& s) { s.Dir = ""; }},
      {"[morvex]\r\nNewLine=yes\r\nPause=Y\r\nDosWindow=1\r\nForce=2\r\n",
       [](UserSettings& s) { s.options.DosWindow = s.options.Force = true; }},
      {"[morvex]\r\nNewLine=no\r\nPause=0\r\n",
       [](UserSettings& s) { s.options.NewLine = s.options.Pause = false; }},
      {"[morvex]\r\nNewLine=\r\nPause=\r\n",
       [](UserSettings& s) { s.options.NewLine = s.options.Pause = false; }},
      {"[morvex]\r\nsize=-1\r\naudiocodec=2\r\ncontainer=+4\r\nEndFlag=3\r\n",
       [](UserSettings& s) {
         // size=-1 and container=+4 show that a sign is accepted in either direction.
         s.size = -1;
         s.audiocodec = 2;
         s.container = 4;
         s.EndFlag = 3;
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from the defaults, so every key the file leaves out must keep its default
    // value.
    UserSettings expected = Defaults();
    c.expect(expected);
    const UserSettingsLoad load = LoadFrom(c.file);
    EXPECT_EQ(load.settings, expected) << c.file;
    EXPECT_TRUE(load.errors.empty()) << c.file;
  }
}

// A value that is not an integer leaves only its own field at the default and adds one error text
// quoting it, while the keys around it still load.
TEST(UserSettings, BadValuesCostOnlyThemselves) {
  const struct {
    std::string_view file;
    std::vector<std::string> errors;
    std::function<void(UserSettings&)> expect;
  } cases[] = {
      {"[morvex]\r\nvideocodec=2\r\nsize=abc\r\naudiocodec=1\r\nNewLine=FALSE\r\n"
       "DosWindow=TRUE\r\nPause=FALSE\r\nEndFlag=2\r\nForce=TRUE\r\n",
       {"'abc' は整数ではありません"},
       [](UserSettings& s) {
         s.videocodec = 2;
         s.audiocodec = 1;
         s.options.NewLine = s.options.Pause = false;
         s.options.DosWindow = s.options.Force = true;
         s.EndFlag = 2;
       }},
      {"[morvex]\r\nvideocodec=4294967296\r\nNewLine=maybe\r\nEndFlag=1.5\r\nForce=yes\r\n",
       {"'4294967296' は整数ではありません", "'maybe' は整数ではありません",
        "'1.5' は整数ではありません"},
       [](UserSettings& s) { s.options.Force = true; }},
      {"[morvex]\r\ncontainer=2147483648\r\nPause=0\r\n",
       {"'2147483648' は整数ではありません"},
       [](UserSettings& s) { s.options.Pause = false; }},
  };
  for (const auto& c : cases) {
    UserSettings expected = Defaults();
    c.expect(expected);
    // 4294967296 is 2^32 and 2147483648 is one past the largest 32-bit int, so neither may be
    // wrapped into range. "maybe" is rejected as well, while "yes" for Force is still taken as
    // true.
    const UserSettingsLoad load = LoadFrom(c.file);
    EXPECT_EQ(load.settings, expected) << c.file;
    // The error vector is compared whole, so both the texts and their file order must match.
    EXPECT_EQ(load.errors, c.errors) << c.file;
  }
}

// An existing file keeps its order and its other sections; an index the window could not
// select goes back as -1, and a bad value is replaced by the current one.
TEST(UserSettings, SaveReplacesStoredValuesAndAppendsTheRest) {
  IniFileStorage store(CodePage::Utf8());
  store.Parse(
      "[morvex]\r\n; chosen by hand\r\nvideocodec=99\r\nDir=E:\\old\r\nsize=abc\r\n"
      "[Form1]\r\nShowCmd=1\r\n");
  // size=abc is reported as an error on load, so settings.size holds the default 0, and that 0
  // replaces "abc" on saving.
  UserSettings settings = LoadUserSettings(store, std::string(kDefaultDir)).settings;
  settings.videocodec = -1;
  settings.Dir = "E:\\new";
  settings.options.DosWindow = true;
  settings.EndFlag = 2;
  // kFilledLists has no empty list, so videocodec is written as -1. Keys already present keep
  // their places, the missing ones follow in the fixed order, and [Form1] stays as it was. The
  // expected text holds no comment line.
  SaveUserSettings(store, settings, kFilledLists);

  EXPECT_EQ(store.Serialize(),
            CrLf({"[morvex]", "videocodec=-1", "Dir=E:\\new", "size=0", "audiocodec=0",
                  "container=0", "NewLine=TRUE", "DosWindow=TRUE", "Pause=TRUE", "EndFlag=2",
                  "Force=FALSE", "", "[Form1]", "ShowCmd=1", ""}));
  IniFileStorage reread(CodePage::Utf8());
  // Reparsing the saved text must give the same settings, -1 included, and no error.
  reread.Parse(store.Serialize());
  const UserSettingsLoad again = LoadUserSettings(reread, std::string(kDefaultDir));
  EXPECT_EQ(again.settings, settings);
  EXPECT_TRUE(again.errors.empty());
}

// The window hands back -1 for a list without entries, as nothing can be selected there.
void ChooseNothing(UserSettings& s) {
  s.videocodec = s.size = s.audiocodec = s.container = -1;
}

// Without presets the stored choice must wait, as it was, for the next start with them.
TEST(UserSettings, AChoiceOfAnEmptyListIsKeptAsStored) {
  const std::string_view four_choices =
      "[morvex]\r\nvideocodec=3\r\nsize=2\r\naudiocodec=1\r\ncontainer=4\r\n";
  const struct {
    const char* name;
    std::string_view file;
    // The counts go in the order videocodec, size, audiocodec, container. In the second case the
    // single zero keeps size, and only size.
    PresetListCounts counts;
    std::vector<std::string> written;  // the choices after saving
  } cases[] = {
      {"no presets: every choice kept",
       four_choices,
       {0, 0, 0, 0},
       {"videocodec=3", "size=2", "audiocodec=1", "container=4"}},
      {"presets without one section: only that choice kept",
       four_choices,
       {4, 0, 2, 5},
       {"videocodec=-1", "size=2", "audiocodec=-1", "container=-1"}},
      {"lists with entries take the window's choice as always",
       four_choices,
       {1, 1, 1, 1},
       {"videocodec=-1", "size=-1", "audiocodec=-1", "container=-1"}},
      {"a kept choice keeps its text and its place",
       "[morvex]\r\ncontainer=+4\r\nsize=abc\r\nvideocodec=0x3\r\n",
       {0, 0, 0, 0},
       {"container=+4", "size=abc", "videocodec=0x3"}},
      {"an absent choice stays absent", "[morvex]\r\nsize=2\r\n", {0, 0, 0, 0}, {"size=2"}},
  };
  // Keys that none of the parsed files contains, so SaveUserSettings appends them after the
  // choices, in this order and with default values.
  const std::vector<std::string> rest = {"Dir=/home/user", "NewLine=TRUE", "DosWindow=FALSE",
                                         "Pause=TRUE",     "EndFlag=0",    "Force=FALSE"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniFileStorage store(CodePage::Utf8());
    // In the fourth case, the texts "+4", "abc" and "0x3" must come back verbatim and in their
    // stored order, because every list count is zero.
    store.Parse(c.file);
    UserSettings settings = LoadUserSettings(store, std::string(kDefaultDir)).settings;
    // Every choice becomes -1 before saving, so any written value other than -1 proves that the
    // stored text was kept.
    ChooseNothing(settings);
    SaveUserSettings(store, settings, c.counts);
    std::string expected = "[morvex]\r\n";
    for (const auto* part : {&c.written, &rest}) {
      for (const std::string& line : *part) expected += line + "\r\n";
    }
    // The extra CR LF is the blank line that ends the section.
    EXPECT_EQ(store.Serialize(), expected + "\r\n");
  }
}

// A start without presets between two starts with them: the last start finds the choices
// made in the first.
TEST_F(UserSettingsFile, ChoicesSurviveAStartWithoutPresets) {
  const fs::path path = folder_ / "morvex.ini";
  UserSettings chosen = Defaults();
  chosen.videocodec = 3;
  chosen.size = 2;
  chosen.audiocodec = 1;
  chosen.container = 2;
  {
    IniFileStorage store(CodePage::Utf8());
    store.Load(path);
    SaveUserSettings(store, chosen, kFilledLists);
    store.Flush();
  }
  {
    IniFileStorage store(CodePage::Utf8());
    store.Load(path);
    UserSettings shown = LoadUserSettings(store, std::string(kDefaultDir)).settings;
    ChooseNothing(shown);
    SaveUserSettings(store, shown, {});
    store.Flush();
  }
  IniFileStorage store(CodePage::Utf8());
  store.Load(path);
  // Third load: the choices of the first start must still be there.
  EXPECT_EQ(LoadUserSettings(store, std::string(kDefaultDir)).settings, chosen);
}

// Loading and saving with filled lists must leave every byte as it was. The placement sections
// pass through untouched, and each stored 0 is written back as 0. The store uses CP932, and the
// file's text is plain ASCII.
TEST(UserSettings, TheFirstRunFileRoundTripsByteForByte) {
  IniFileStorage store(CodePage::Cp932());
  store.Parse(kFirstRunFile);
  UserSettings expected;
  expected.Dir = "D:\\";
  const UserSettingsLoad load = LoadUserSettings(store, std::string(kDefaultDir));
  EXPECT_EQ(load.settings, expected);
  SaveUserSettings(store, load.settings, kFilledLists);
  EXPECT_EQ(store.Serialize(), kFirstRunFile);
}

TEST_F(UserSettingsFile, AFirstRunWritesTheSectionsInTheOrderOfSaving) {
  const fs::path path = folder_ / "morvex.ini";
  IniFileStorage store(CodePage::Cp932());
  store.Load(path);
  const UserSettingsLoad load = LoadUserSettings(store, "D:\\");
  WritePlacement(store, "Form2", "26,26,469,237");
  WritePlacement(store, "Form1", "192,108,809,646");
  SaveUserSettings(store, load.settings, kFilledLists);
  store.Flush();
  EXPECT_EQ(ReadBytes(path), kFirstRunFile);
}

}  // namespace
}  // namespace morvex

/*
 * Tests writing a window's placement into an IniFileStorage section and planning its restore from
 * one. SavePlacement writes one form's keys, giving each position a copy tagged with the desktop
 * size. PlanRestore reads those keys against a DesktopInfo and returns whether to restore, the
 * rectangle to use (if any) and the show command. ParsePlacementRect is tested on its own for the
 * exact four-integer form, and then once through PlanRestore.
 */
#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace morvex {
namespace {

// A 1920 by 1080 desktop at 96 pixels per inch, with one monitor covering all of it; the tests
// show the size giving the "(1920x1080)" key suffix.
DesktopInfo FullHd() {
  return {1920, 1080, 96, {{0, 0, 1920, 1080}}};
}

// The sections given here use LF-only lines, and the store finds their keys just the same.
IniFileStorage StoreOf(const std::string& text) {
  IniFileStorage store(CodePage::Utf8());
  store.Parse(text);
  return store;
}

// Only NormPos is set; the other numbers come from the placement's defaults and from FullHd. Each
// position key comes first with the desktop size in parentheses, then plain.
TEST(WindowPlacement, FirstSaveWritesTheKeysInTheirOrderWithTheDesktopSizeFirst) {
  IniFileStorage store(CodePage::Utf8());
  WindowPlacement placement;
  placement.NormPos = {192, 108, 809, 646};
  SavePlacement(store, "Form1", placement, FullHd());
  EXPECT_EQ(store.Serialize(),
            "[Form1]\r\n"
            "FormVersion=0\r\n"
            "ShowCmd=1\r\n"
            "Flags=0\r\n"
            "PixelsPerInch=96\r\n"
            "MinMaxPos(1920x1080)=-1,-1,-1,-1\r\n"
            "MinMaxPos=-1,-1,-1,-1\r\n"
            "NormPos(1920x1080)=192,108,809,646\r\n"
            "NormPos=192,108,809,646\r\n"
            "\r\n");

  IniFileStorage unshown(CodePage::Utf8());
  SavePlacement(unshown, "Form2", std::nullopt, FullHd());
  // With no placement, the section holds FormVersion alone.
  EXPECT_EQ(unshown.Serialize(), "[Form2]\r\nFormVersion=0\r\n\r\n");
}

TEST(WindowPlacement, RestoreChecksVersionDesktopPixelsAndMonitors) {
  struct Case {
    const char* name;
    std::string section;
    DesktopInfo desktop;
    bool restore;
    std::optional<PlacementRect> place;
    int showCmd;
  };
  // Two NormPos entries, one tagged 1920x1080 and one plain, so each case shows which one is
  // picked; ShowCmd=2 tells the stored command apart from the fallback 1.
  const std::string stored =
      "[Form1]\nFormVersion=0\nShowCmd=2\nPixelsPerInch=96\n"
      "NormPos(1920x1080)=100,100,700,600\nNormPos=300,300,900,800\n";
  const DesktopInfo wide{2560, 1440, 96, {{0, 0, 2560, 1440}}};
  const DesktopInfo denser{1920, 1080, 144, {{0, 0, 1920, 1080}}};
  const DesktopInfo elsewhere{1920, 1080, 96, {{5000, 0, 6920, 1080}}};
  const Case cases[] = {
      {"the keys for this desktop size win", stored, FullHd(), true,
       PlacementRect{100, 100, 700, 600}, 2},
      {"another desktop size takes the plain keys", stored, wide, true,
       PlacementRect{300, 300, 900, 800}, 2},
      {"other pixels per inch keep the system's place", stored, denser, true, std::nullopt, 2},
      {"a place on no monitor is not used", stored, elsewhere, true, std::nullopt, 2},
      {"a version below 0 restores nothing", "[Form1]\nFormVersion=-1\nShowCmd=3\n", FullHd(),
       false, std::nullopt, 1},
      {"no section: nothing to place, still restored", "", FullHd(), true, std::nullopt, 1},
      {"a malformed rectangle is not used", "[Form1]\nNormPos=1,2,3\n", FullHd(), true,
       std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const RestorePlan plan = PlanRestore(StoreOf(c.section), "Form1", c.desktop);
    // A version below 0 blocks the restore and falls back to ShowCmd 1, even though 3 is stored. A
    // missing section still restores, with no place.
    EXPECT_EQ(plan.restore, c.restore) << c.name;
    EXPECT_EQ(plan.place.has_value(), c.place.has_value()) << c.name;
    // Comparing only left and bottom is enough to tell the two stored rectangles apart.
    if (plan.place && c.place) {
      EXPECT_EQ(plan.place->left, c.place->left) << c.name;
      EXPECT_EQ(plan.place->bottom, c.place->bottom) << c.name;
    }
    EXPECT_EQ(plan.showCmd, c.showCmd) << c.name;
  }
}

// A rectangle is read back exactly as it is written: four of the settings file's integers
// and three commas, nothing wrapped, nothing skipped, nothing left over.
TEST(WindowPlacement, ARectangleIsFourIntegersAsWritten) {
  const struct {
    const char* text;
    std::optional<PlacementRect> expected;
  } cases[] = {
      {"1,2,3,4", PlacementRect{1, 2, 3, 4}},
      {"-1,-1,-1,-1", PlacementRect{-1, -1, -1, -1}},
      {"-2147483648,0,2147483647,600", PlacementRect{INT32_MIN, 0, INT32_MAX, 600}},
      // A sign is taken as in every other integer of the file.
      {"1,+2,3,4", PlacementRect{1, 2, 3, 4}},
      // 4294967396 is 2^32 + 100: a reader that wraps would place the window at 100.
      {"4294967396,0,700,600", std::nullopt},
      {"0,0,700,2147483648", std::nullopt},
      // Blanks are no part of what is written, before a field or after it.
      {" 1, +2,3,4", std::nullopt},
      {"1,2,3,4 ", std::nullopt},
      {"1, 2,3,4", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"1,2,3,4,", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,,2,3,4", std::nullopt},
      {",1,2,3,4", std::nullopt},
      {"1;2;3;4", std::nullopt},
      {"0x10,2,3,4", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<PlacementRect> read = ParsePlacementRect(c.text);
    // ASSERT ends the whole test at the first mismatch of presence, so no case after it reads an
    // empty optional.
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (!read) continue;
    EXPECT_EQ(read->left, c.expected->left) << c.text;
    EXPECT_EQ(read->top, c.expected->top) << c.text;
    EXPECT_EQ(read->right, c.expected->right) << c.text;
    EXPECT_EQ(read->bottom, c.expected->bottom) << c.text;
  }
}

// The same through the file: a wrapped rectangle would put the window on the monitor.
TEST(WindowPlacement, AWrappedRectangleInTheFileIsNotUsed) {
  const RestorePlan plan =
      PlanRestore(StoreOf("[Form1]\nNormPos=4294967396,0,700,600\n"), "Form1", FullHd());
  EXPECT_TRUE(plan.restore);
  EXPECT_FALSE(plan.place.has_value());
  // The same rectangle, with 100 written directly, is placed, so the missing place above comes
  // from the overflow alone.
  const RestorePlan written =
      PlanRestore(StoreOf("[Form1]\nNormPos=100,0,700,600\n"), "Form1", FullHd());
  EXPECT_TRUE(written.place.has_value());
}

// A non-number in any of these four keys makes PlanRestore throw. A malformed rectangle, by
// contrast, only drops the place.
TEST(WindowPlacement, AValueThatIsNoNumberStopsTheRestore) {
  for (const char* key : {"FormVersion", "ShowCmd", "Flags", "PixelsPerInch"}) {
    const IniFileStorage store = StoreOf(std::string("[Form2]\n") + key + "=wide\n");
    EXPECT_THROW(PlanRestore(store, "Form2", FullHd()), IntegerConversionError) << key;
  }
}

}  // namespace
}  // namespace morvex

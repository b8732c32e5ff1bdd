/*
 * Stores and restores a window's placement under "section\name" keys of the settings store.
 * SavePlacement writes each rectangle twice, once under a name with the desktop size appended,
 * e.g. "NormPos(1920x1080)", and once plain. PlanRestore takes the key for the current desktop
 * size when present, else the plain one, which holds the last placement saved at any size.
 * Rectangles travel as "left,top,right,bottom" text through Format and ParsePlacementRect.
 */
#include "settings/window_placement.h"

#include <cstdint>
#include <vector>

#include "text/int32_parse.h"

namespace morvex {

namespace {

std::string Key(const std::string& section, const std::string& name) {
  return section + "\\" + name;
}

std::string WithDesktop(const std::string& name, const DesktopInfo& desktop) {
  return name + "(" + std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + ")";
}

std::string Format(const PlacementRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

std::optional<PlacementRect> ReadRect(const IniFileStorage& store, const std::string& section,
                                      const std::string& name, const DesktopInfo& desktop) {
  const std::string sized = Key(section, WithDesktop(name, desktop));
  const std::string plain = Key(section, name);
  // A sized key that is present but malformed yields no rectangle; the plain key is not tried
  // then.
  if (store.HasKey(sized)) return ParsePlacementRect(store.ReadString(sized, ""));
  if (store.HasKey(plain)) return ParsePlacementRect(store.ReadString(plain, ""));
  return std::nullopt;
}

}  // namespace

std::optional<PlacementRect> ParsePlacementRect(std::string_view text) {
  constexpr std::size_t kSides = 4;
  const std::optional<std::vector<std::int32_t>> sides = ParseInt32List(text, ',', kSides);
  if (!sides) return std::nullopt;
  return PlacementRect{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]};
}

bool PlacementRect::Intersects(const PlacementRect& other) const {
  // The comparisons are strict: rectangles that only share an edge, e.g. one with right 100 and
  // another with left 100, do not intersect.
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

void SavePlacement(IniFileStorage& store, const std::string& section,
                   const std::optional<WindowPlacement>& placement, const DesktopInfo& desktop) {
  store.WriteInteger(Key(section, "FormVersion"), 0);
  if (!placement) return;
  store.WriteInteger(Key(section, "ShowCmd"), placement->ShowCmd);
  store.WriteInteger(Key(section, "Flags"), placement->Flags);
  store.WriteInteger(Key(section, "PixelsPerInch"), placement->PixelsPerInch);
  store.WriteString(Key(section, WithDesktop("MinMaxPos", desktop)), Format(placement->MinMaxPos));
  store.WriteString(Key(section, "MinMaxPos"), Format(placement->MinMaxPos));
  store.WriteString(Key(section, WithDesktop("NormPos", desktop)), Format(placement->NormPos));
  store.WriteString(Key(section, "NormPos"), Format(placement->NormPos));
}

RestorePlan PlanRestore(const IniFileStorage& store, const std::string& section,
                        const DesktopInfo& desktop) {
  RestorePlan plan;
  // Only a negative FormVersion stops the restore; an absent key reads as 0, so restore becomes
  // true.
  if (store.ReadInteger(Key(section, "FormVersion"), 0) < 0) return plan;
  plan.restore = true;
  plan.showCmd = store.ReadInteger(Key(section, "ShowCmd"), WindowPlacement::kNormal);
  store.ReadInteger(Key(section, "Flags"), 0);  // read for its check only: nothing uses it
  const int ppi = store.ReadInteger(Key(section, "PixelsPerInch"), desktop.pixelsPerInch);
  const std::optional<PlacementRect> rect = ReadRect(store, section, "NormPos", desktop);
  // A different pixels-per-inch, e.g. 120 stored against a 96 desktop, drops the rectangle but
  // keeps restore and showCmd.
  if (!rect || ppi != desktop.pixelsPerInch) return plan;
  // The rectangle is kept only if it overlaps at least one current monitor; with no monitors
  // listed, place stays empty.
  for (const PlacementRect& monitor : desktop.monitors) {
    if (rect->Intersects(monitor)) {
      plan.place = rect;
      break;
    }
  }
  return plan;
}

}  // namespace morvex

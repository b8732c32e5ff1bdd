#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_file_storage.h"

namespace morvex {

struct PlacementRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Intersects(const PlacementRect& other) const;
};

// A rectangle as SavePlacement writes it: "left,top,right,bottom", four integers of the
// settings file's kind (an optional sign, decimal digits, within 32 bits) separated by
// single commas. Blanks, a fifth field or a number beyond 32 bits make it no rectangle.
std::optional<PlacementRect> ParsePlacementRect(std::string_view text);

// Where and how a window stood, under the keys of its section in the settings file.
struct WindowPlacement {
  enum ShowCommand { kNormal = 1, kMinimized = 2, kMaximized = 3 };

  int ShowCmd = kNormal;
  int Flags = 0;
  int PixelsPerInch = 96;
  PlacementRect MinMaxPos{-1, -1, -1, -1};  // minimized x, y and maximized x, y
  PlacementRect NormPos;                    // the restored window's outer rectangle
};

// The screen as it is now.
struct DesktopInfo {
  int width = 0;  // the whole desktop across all monitors
  int height = 0;
  int pixelsPerInch = 96;
  std::vector<PlacementRect> monitors;
};

// Writes FormVersion, and when the window has been restored (shown at least once) its
// placement: the keys with the desktop size first, then the plain ones.
void SavePlacement(IniFileStorage& store, const std::string& section,
                   const std::optional<WindowPlacement>& placement, const DesktopInfo& desktop);

// What the first showing of a window does with its stored placement.
struct RestorePlan {
  bool restore = false;                // false: nothing is restored, nothing is announced
  std::optional<PlacementRect> place;  // the stored rectangle, when it passed the checks
  int showCmd = WindowPlacement::kNormal;
};

// Reads the section: a FormVersion below 0 restores nothing; otherwise the rectangle comes
// from the keys for the current desktop size if present, else the plain ones, and is used
// only at the same pixels per inch and on a monitor. Throws IntegerConversionError for a
// value that should be a number and is not.
RestorePlan PlanRestore(const IniFileStorage& store, const std::string& section,
                        const DesktopInfo& desktop);

}  // namespace morvex

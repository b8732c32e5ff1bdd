#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "presets/profile_reader.h"
#include "text/codepage.h"

namespace morvex {

// The four categories, in the order their sections are read.
enum class PresetCategoryId { VideoCodec = 0, AudioCodec = 1, Size = 2, Container = 3 };

inline constexpr std::array<PresetCategoryId, 4> kPresetCategories = {
    PresetCategoryId::VideoCodec, PresetCategoryId::AudioCodec, PresetCategoryId::Size,
    PresetCategoryId::Container};

// The section of setting.ini, which is also the morvex.ini key of the list's selection.
std::string_view SectionName(PresetCategoryId id);

// A category never holds more entries than this, whatever its COUNT says, so that a
// mistyped count cannot hang the program.
inline constexpr int kMaxPresetEntries = 10000;

struct PresetEntry {
  std::string Label;  // Unicode (UTF-8), after a trip through the code page
  std::string Param;  // bytes in the code page, inserted into command lines unchanged
};

struct PresetCategory {
  std::vector<PresetEntry> entries;
};

class PresetCatalogue {
public:
  const PresetCategory& Category(PresetCategoryId id) const;
  PresetCategory& Category(PresetCategoryId id);

  // The caller passes an index within the category.
  const std::string& Param(PresetCategoryId id, int index) const;

private:
  std::array<PresetCategory, 4> categories_;
};

// Every section's COUNT entries, LABELi and PARAMi, missing keys as empty text.
PresetCatalogue LoadPresetCatalogue(const ProfileReader& reader, const CodePage& cp);

}  // namespace morvex

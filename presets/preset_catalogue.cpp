/*
 * Loads the four preset categories from a profile, one section each, into a fixed array indexed by
 * the enumerator's value. Each section's COUNT sets how many LABELi and PARAMi pairs are read.
 * Parameters are kept as code-page bytes, and labels are turned back into UTF-8.
 */
#include "presets/preset_catalogue.h"

#include <algorithm>

namespace morvex {

namespace {

std::size_t IndexOf(PresetCategoryId id) {
  return static_cast<std::size_t>(id);
}

PresetCategory LoadCategory(const ProfileReader& reader, const CodePage& cp,
                            std::string_view section) {
  PresetCategory category;
  // A missing or unreadable COUNT parses as 0 and a negative one reads nothing, so the category is
  // empty; a count above kMaxPresetEntries is cut down to it. Numbers start at 0, so COUNT=2 reads
  // LABEL0, PARAM0, LABEL1 and PARAM1.
  const int count =
      std::min(ParseProfileInteger(reader.GetString(section, "COUNT", "")), kMaxPresetEntries);
  for (int i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    // The label makes the same trip through the code page as the parameter, so what the
    // code page cannot hold shows as its substitute character.
    const std::string label = reader.GetString(section, "LABEL" + index, "");
    const std::string param = reader.GetString(section, "PARAM" + index, "");
    category.entries.push_back(
        PresetEntry{cp.ToUnicode(cp.FromUnicode(label)), cp.FromUnicode(param)});
  }
  return category;
}

}  // namespace

std::string_view SectionName(PresetCategoryId id) {
  switch (id) {
    case PresetCategoryId::VideoCodec:
      return "videocodec";
    case PresetCategoryId::AudioCodec:
      return "audiocodec";
    case PresetCategoryId::Size:
      return "size";
    case PresetCategoryId::Container:
      return "container";
  }
  // Reached only for a value outside the four enumerators, which gives an empty section name.
  return {};
}

const PresetCategory& PresetCatalogue::Category(PresetCategoryId id) const {
  return categories_[IndexOf(id)];
}

PresetCategory& PresetCatalogue::Category(PresetCategoryId id) {
  return categories_[IndexOf(id)];
}

const std::string& PresetCatalogue::Param(PresetCategoryId id, int index) const {
  return Category(id).entries[static_cast<std::size_t>(index)].Param;
}

PresetCatalogue LoadPresetCatalogue(const ProfileReader& reader, const CodePage& cp) {
  PresetCatalogue catalogue;
  for (const PresetCategoryId id : kPresetCategories) {
    // Assigning into the array slot replaces the default, empty category with the one read.
    catalogue.Category(id) = LoadCategory(reader, cp, SectionName(id));
  }
  return catalogue;
}

}  // namespace morvex

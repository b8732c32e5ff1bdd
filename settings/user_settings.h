#pragma once

#include <string>
#include <vector>

#include "settings/ini_file_storage.h"
#include "settings/option_flags.h"

namespace morvex {

// The main window's choices that persist in the settings file. The indexes are the
// selections of the preset lists and of the end action, -1 for none; `Dir` is Unicode.
struct UserSettings {
  std::string Dir;
  int videocodec = 0, size = 0, audiocodec = 0, container = 0;
  OptionFlags options;
  int EndFlag = 0;

  bool operator==(const UserSettings&) const = default;
};

struct UserSettingsLoad {
  UserSettings settings;
  // The conversion error of each value that did not convert, in the order of reading.
  std::vector<std::string> errors;
};

// The section that holds the settings.
inline constexpr const char* kUserSettingsSection = "morvex";

// Makes the settings section the store's default and reads every key, each absent key
// taking its default (`defaultDir` for `Dir`). A value that does not convert takes its
// default too; its error is recorded and the remaining keys are still read.
UserSettingsLoad LoadUserSettings(IniFileStorage& store, std::string defaultDir);

// How many entries each preset list held when the presets were read at start.
struct PresetListCounts {
  int videocodec = 0, size = 0, audiocodec = 0, container = 0;
};

// Makes the settings section the store's default and writes every key into the store,
// except the choice of a preset list that had no entries: a missing or broken preset file
// leaves nothing to choose from, so that key keeps what the store holds (an absent key
// stays absent) for the next start with the presets back.
void SaveUserSettings(IniFileStorage& store, const UserSettings& settings,
                      const PresetListCounts& counts);

}  // namespace morvex

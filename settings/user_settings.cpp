/*
 * Reads and writes the main window's persisted choices in the store's settings section.
 * LoadUserSettings passes each integer and boolean read through ReadOrDefault, so a value that
 * fails to convert falls back to its default alone and its error is collected in the result; the
 * Dir read is not wrapped. SaveUserSettings writes the same keys back but skips a preset index
 * whose list was empty. Both make the section the default first, so the bare key names land inside
 * it.
 */
#include "settings/user_settings.h"

namespace morvex {

namespace {

// Runs one read; a value that does not convert leaves `target` at `fallback` and records
// the error, so that one bad value costs only itself.
template <typename T, typename Read>
void ReadOrDefault(UserSettingsLoad& load, T& target, T fallback, Read read) {
  // Only IntegerConversionError is caught; any other exception from the read propagates out of the
  // load.
  try {
    target = read(fallback);
  } catch (const IntegerConversionError& error) {
    target = fallback;
    load.errors.emplace_back(error.what());
  }
}

}  // namespace

UserSettingsLoad LoadUserSettings(IniFileStorage& store, std::string defaultDir) {
  store.SetDefaultSection(kUserSettingsSection);
  UserSettingsLoad load;
  UserSettings& s = load.settings;
  const auto integer = [&](const char* key, int& target, int fallback) {
    ReadOrDefault(load, target, fallback, [&](int f) { return store.ReadInteger(key, f); });
  };
  const auto boolean = [&](const char* key, bool& target, bool fallback) {
    ReadOrDefault(load, target, fallback, [&](bool f) { return store.ReadBoolean(key, f); });
  };

  s.Dir = store.ReadString("Dir", defaultDir);
  integer("videocodec", s.videocodec, 0);
  integer("size", s.size, 0);
  integer("audiocodec", s.audiocodec, 0);
  integer("container", s.container, 0);
  boolean("NewLine", s.options.NewLine, true);
  boolean("DosWindow", s.options.DosWindow, false);
  boolean("Pause", s.options.Pause, true);
  integer("EndFlag", s.EndFlag, 0);
  boolean("Force", s.options.Force, false);
  return load;
}

void SaveUserSettings(IniFileStorage& store, const UserSettings& s,
                      const PresetListCounts& counts) {
  store.SetDefaultSection(kUserSettingsSection);
  const auto choice = [&](const char* key, int index, int count) {
    if (count > 0) store.WriteInteger(key, index);
  };
  store.WriteString("Dir", s.Dir);
  choice("videocodec", s.videocodec, counts.videocodec);
  choice("size", s.size, counts.size);
  choice("audiocodec", s.audiocodec, counts.audiocodec);
  choice("container", s.container, counts.container);
  store.WriteBoolean("NewLine", s.options.NewLine);
  store.WriteBoolean("DosWindow", s.options.DosWindow);
  store.WriteBoolean("Pause", s.options.Pause);
  // EndFlag has no preset list behind it, so unlike the four indexes above it is written back
  // unconditionally.
  store.WriteInteger("EndFlag", s.EndFlag);
  store.WriteBoolean("Force", s.options.Force);
}

}  // namespace morvex

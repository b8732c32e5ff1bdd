#pragma once

namespace morvex {

// The four options of the settings dialog, as the main window holds them and the settings
// file keeps them. The defaults are those of a first start.
struct OptionFlags {
  bool NewLine = true;     // a script's command broken over several lines
  bool DosWindow = false;  // the converter's own console window instead of the progress line
  bool Pause = true;       // a script waits for a key at its end
  bool Force = false;      // the power request does not let programs refuse it

  bool operator==(const OptionFlags&) const = default;
};

}  // namespace morvex

#include "app/toolkit_noise.h"

#include <array>

namespace morvex {

namespace {

// Hints for a window manager that the offscreen platform has not got.
constexpr std::array<std::string_view, 6> kWholeMessages = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support lower()",
    "This plugin does not support setting window opacity",
    "This plugin does not support grabbing the keyboard",
    "This plugin does not support grabbing the mouse",
};

// Started outside a desktop session (cron, a service): the toolkit picks a folder itself.
constexpr std::array<std::string_view, 1> kBeginnings = {
    "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ",
};

}  // namespace

bool IsToolkitNoise(std::string_view text) {
  for (const std::string_view whole : kWholeMessages) {
    if (text == whole) return true;
  }
  for (const std::string_view beginning : kBeginnings) {
    if (text.starts_with(beginning)) return true;
  }
  return false;
}

}  // namespace morvex

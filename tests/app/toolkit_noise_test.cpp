/*
 * Tests IsToolkitNoise: only the listed plugin warnings, each as the whole text, and the
 * XDG_RUNTIME_DIR notice count as noise.
 */
#include <gtest/gtest.h>

#include "app/toolkit_noise.h"

namespace morvex {
namespace {

TEST(ToolkitNoiseTest, OnlyTheKnownHarmlessWarnings) {
  struct Case {
    const char* text;
    bool noise;
  };
  // Extra text after a known warning, as in "... and more", or before it, as in a "Warning: "
  // prefix, makes the line no longer noise; so does an empty string.
  const Case cases[] = {
      {"This plugin does not support propagateSizeHints()", true},
      {"This plugin does not support raise()", true},
      {"This plugin does not support lower()", true},
      {"This plugin does not support setting window opacity", true},
      {"This plugin does not support grabbing the keyboard", true},
      {"This plugin does not support grabbing the mouse", true},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-user'", true},
      // What the user has to know about, or could act on, still gets through.
      {"This plugin does not support QPlatformServices::openUrl() for 'file:///tmp'.", false},
      {"The platform plugin does not support services.", false},
      {"This plugin does not support propagateSizeHints() and more", false},
      {"Warning: This plugin does not support raise()", false},
      {"QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0755 instead of "
       "0700",
       false},
      {"qt.qpa.xcb: could not connect to display", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsToolkitNoise(c.text), c.noise) << c.text;
  }
}

}  // namespace
}  // namespace morvex

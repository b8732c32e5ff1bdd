#pragma once

#include <string_view>

namespace morvex {

// Whether a warning of the toolkit's tells the user nothing: a window-manager hint that a
// platform without windows cannot follow, or a fallback the toolkit takes by itself. Such
// warnings would bury a real error of a headless run. `text` is the whole message, UTF-8.
bool IsToolkitNoise(std::string_view text);

}  // namespace morvex

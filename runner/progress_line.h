#pragma once

#include <string_view>

namespace morvex {

// Whether a line of the converter's output is one of its progress lines ("frame=...",
// "size=..."), which it rewrites in place many times a second. A blank line counts too:
// like a progress line, it says nothing about why the converter stopped.
bool IsProgressLine(std::string_view text);

}  // namespace morvex

/*
 * Treats a line as progress when it starts with "frame=" or "size=" after spaces, or holds only
 * spaces or nothing.
 */
#include "runner/progress_line.h"

namespace morvex {

bool IsProgressLine(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return true;
  text.remove_prefix(start);
  return text.starts_with("frame=") || text.starts_with("size=");
}

}  // namespace morvex

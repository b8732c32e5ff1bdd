#include "runner/last_message_line.h"

#include <algorithm>

#include "runner/progress_line.h"

namespace morvex {

void LastMessageLine::Take(std::string_view text, std::size_t unchangedPrefix) {
  const std::size_t unchanged = std::min({unchangedPrefix, text.size(), last_size_});
  // Whether a text is progress depends on where its blanks end. When that lies in the
  // unchanged part it is still there; otherwise the unchanged part is all blanks and the
  // search goes on after it.
  const std::size_t shown_start =
      last_shown_start_ < unchanged ? last_shown_start_ : text.find_first_not_of(' ', unchanged);
  last_shown_start_ = shown_start;
  last_size_ = text.size();
  if (shown_start == std::string_view::npos || IsProgressLine(text.substr(shown_start))) {
    text_is_last_given_ = false;
    return;
  }
  if (text_is_last_given_) {
    text_.resize(unchanged);
    text_.append(text.substr(unchanged));
  } else {
    text_.assign(text);
    text_is_last_given_ = true;
  }
}

void LastMessageLine::Reset() {
  text_.clear();
  text_is_last_given_ = false;
  last_size_ = 0;
  last_shown_start_ = std::string_view::npos;
}

}  // namespace morvex

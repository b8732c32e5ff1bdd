#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex {

// The last delivered text of a converter's output that is not a progress line
// (progress_line.h): where ffmpeg says why it stopped.
//
// A line growing over many deliveries is seen again with each of them; taking one costs
// about what changed since the text before, not the length of the line.
class LastMessageLine {
public:
  // One delivered text; its first `unchangedPrefix` bytes are those of the one before.
  void Take(std::string_view text, std::size_t unchangedPrefix);
  // Code-page bytes as the converter wrote them; empty while there is none.
  const std::string& Text() const { return text_; }
  // A new converter run.
  void Reset();

private:
  std::string text_;
  // Whether text_ is the text given last, so that only its changed end is copied.
  bool text_is_last_given_ = false;
  // Of the text given last: its size, and where its first byte other than a blank lies
  // (npos when it has none).
  std::size_t last_size_ = 0;
  std::size_t last_shown_start_ = std::string_view::npos;
};

}  // namespace morvex

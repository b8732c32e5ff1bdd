#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// What the tracker keeps from one text to the next, across files and runs.
struct ProgressState {
  // Duration of the current input; 0 while it is unknown.
  float TotalSeconds = 0;
  // Calendar time in whole seconds at which the last duration text was seen.
  std::int64_t StartTime = 0;
};

// What one text changes on the progress line. An empty field leaves its control as it is.
struct ProgressDisplay {
  std::optional<int> bar;                // 0..100
  std::optional<std::string> percent;    // beside the bar, before "%"
  std::optional<std::string> elapsed;    // also the second column of the file's row
  std::optional<std::string> remaining;  // estimated time left

  bool Changes() const;
};

// Reads the input's duration and the current position from the converter's output and
// works out the progress line.
class ProgressTracker {
public:
  // Texts arrive in `code_page`, whose double-byte characters hide their second byte
  // from the key search.
  explicit ProgressTracker(const CodePage& code_page);

  // One delivered text. While the duration is unknown or zero the percentage shows "---"
  // and the bar and the remaining time stay; a duration that is no clock time as the
  // converter prints one counts as unknown; a position that cannot be read, or lies below
  // zero, changes nothing; the percentage and the bar stay within 0..100, also past the
  // duration; a remaining time below zero shows as zero.
  // `now` is the calendar time in whole seconds. `unchanged_prefix`
  // is how many leading bytes equal those of the text given last (0 when unknown); the
  // keys are then looked for only where the text changed.
  ProgressDisplay Take(std::string_view text, std::int64_t now, std::size_t unchanged_prefix = 0);

  // The converter was paused for `seconds`: they count neither as elapsed nor toward the
  // time remaining.
  void Resumed(std::int64_t seconds);
  const ProgressState& State() const { return state_; }

private:
  void TakeDuration(std::string_view text, std::int64_t now, std::size_t unchanged);
  void TakePosition(std::string_view text, std::int64_t now, std::size_t unchanged,
                    ProgressDisplay& display);
  std::size_t FindKey(std::string_view text, std::string_view key, std::size_t unchanged,
                      std::size_t& last_found) const;
  const std::string& ElapsedText(float elapsed);

  const CodePage& code_page_;
  ProgressState state_;
  // Where each key was found in the text given last.
  std::size_t last_duration_ = std::string_view::npos;
  std::size_t last_time_ = std::string_view::npos;
  // The elapsed time last formatted, and its text.
  float formatted_elapsed_ = std::numeric_limits<float>::quiet_NaN();
  std::string elapsed_text_;
};

}  // namespace morvex

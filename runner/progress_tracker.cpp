#include "runner/progress_tracker.h"

#include <algorithm>
#include <cmath>

#include "runner/progress_format.h"
#include "runner/time_fields.h"
#include "text/double_byte_scan.h"

namespace morvex {

namespace {

constexpr std::string_view kDurationKey = "Duration:";
constexpr std::string_view kTimeKey = "time=";
// Only this many bytes from the start of each key are read, the key included.
constexpr std::size_t kDurationWindow = 22;
constexpr std::size_t kTimeWindow = 17;

constexpr long double kSixty = 60.0f;
constexpr int kMinutesPerHour = 60;
constexpr long double kHundred = 100.0f;
constexpr long double kTen = 10.0f;
constexpr long double kOne = 1.0f;
constexpr int kBarMin = 0;
constexpr int kBarMax = 100;
constexpr std::string_view kUnknownPercent = "---";
constexpr std::string_view kNoTimeLeft = "00:00:00";

// The fields that follow a key, read from the key's window only.
TimeFields ScanAfterKey(std::string_view text, std::size_t key_pos, std::string_view key,
                        std::size_t window) {
  return ScanTimeFields(text.substr(key_pos, window).substr(key.size()));
}

// Seconds from fully read fields; quantities are worked out wide and stored as float.
float ToSeconds(const TimeFields& fields) {
  return static_cast<float>(fields.hours * kSixty * kSixty + fields.minutes * kSixty +
                            static_cast<long double>(fields.seconds));
}

bool FullyRead(const TimeFields& fields) {
  return fields.read == 3 && std::isfinite(fields.seconds);
}

// A duration as the converter prints one: plain digits, minutes and seconds below an hour
// and a minute. Anything else (an exponent, a sign, a field beyond int) is no number of
// seconds to divide by.
bool IsClockTime(const TimeFields& fields) {
  return FullyRead(fields) && fields.plain && fields.minutes < kMinutesPerHour &&
         fields.seconds < kSixty;
}

}  // namespace

bool ProgressDisplay::Changes() const {
  return bar.has_value() || percent.has_value() || elapsed.has_value() || remaining.has_value();
}

ProgressTracker::ProgressTracker(const CodePage& code_page) : code_page_(code_page) {}

ProgressDisplay ProgressTracker::Take(std::string_view text, std::int64_t now,
                                      std::size_t unchanged_prefix) {
  const std::size_t unchanged = std::min(unchanged_prefix, text.size());
  ProgressDisplay display;
  TakeDuration(text, now, unchanged);
  TakePosition(text, now, unchanged, display);
  return display;
}

void ProgressTracker::TakeDuration(std::string_view text, std::int64_t now, std::size_t unchanged) {
  const std::size_t pos = FindKey(text, kDurationKey, unchanged, last_duration_);
  if (pos == std::string_view::npos) return;
  const TimeFields fields = ScanAfterKey(text, pos, kDurationKey, kDurationWindow);
  // "Duration: N/A", a duration line cut short before its seconds, or one that is no clock
  // time: the duration is unknown rather than computed from fields that were never read.
  const float total = IsClockTime(fields) ? ToSeconds(fields) : 0.0f;
  state_.TotalSeconds = std::isfinite(total) && total > 0 ? total : 0.0f;
  state_.StartTime = now;
}

void ProgressTracker::TakePosition(std::string_view text, std::int64_t now, std::size_t unchanged,
                                   ProgressDisplay& display) {
  const std::size_t pos = FindKey(text, kTimeKey, unchanged, last_time_);
  if (pos == std::string_view::npos) return;
  const TimeFields fields = ScanAfterKey(text, pos, kTimeKey, kTimeWindow);
  // "time=N/A", and a negative position, which the converter prints before its first
  // packet, change nothing.
  if (!FullyRead(fields) || fields.negative_hours) return;
  const float current = ToSeconds(fields);
  if (current < 0) return;

  const auto elapsed = static_cast<float>(static_cast<long double>(now) -
                                          static_cast<long double>(state_.StartTime));
  // Before the first duration text there is no start: counting from calendar time 0
  // would show decades.
  if (state_.StartTime != 0) display.elapsed = ElapsedText(elapsed);

  const float total = state_.TotalSeconds;
  if (!(total > 0)) {
    display.percent = std::string(kUnknownPercent);
    return;
  }
  const auto percent = static_cast<float>(kHundred * current / total);
  // A stream may run past the duration its container states; the line never shows more
  // than all of it.
  const int whole_percent = std::clamp(TruncateToInt(percent), kBarMin, kBarMax);
  display.bar = whole_percent;
  display.percent = std::to_string(whole_percent);
  if (percent >= kTen) {
    const auto remaining =
        static_cast<float>((static_cast<long double>(total) / current - kOne) * elapsed);
    display.remaining = remaining < 0 ? std::string(kNoTimeLeft) : FormatHms(remaining);
  }
}

const std::string& ProgressTracker::ElapsedText(float elapsed) {
  // The elapsed time moves once a second while the converter's texts come by the thousand.
  if (!(elapsed == formatted_elapsed_)) {
    formatted_elapsed_ = elapsed;
    elapsed_text_ = FormatHms(elapsed);
  }
  return elapsed_text_;
}

std::size_t ProgressTracker::FindKey(std::string_view text, std::string_view key,
                                     std::size_t unchanged, std::size_t& last_found) const {
  // A key found last time that lies wholly in the unchanged part is still the first one.
  // Otherwise no occurrence lies wholly there, so the search starts where one could end
  // in the changed part.
  if (last_found != std::string_view::npos && last_found + key.size() <= unchanged) {
    return last_found;
  }
  std::size_t from = unchanged >= key.size() ? unchanged - key.size() + 1 : 0;
  std::size_t pos = text.find(key, from);
  while (pos != std::string_view::npos && !StartsCharacter(text, pos, code_page_)) {
    pos = text.find(key, pos + 1);
  }
  last_found = pos;
  return pos;
}

void ProgressTracker::Resumed(std::int64_t seconds) {
  if (seconds > 0) state_.StartTime += seconds;
}

}  // namespace morvex

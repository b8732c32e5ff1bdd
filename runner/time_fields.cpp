#include "runner/time_fields.h"

#include <charconv>
#include <limits>

namespace morvex {

namespace {

// The white space of the C locale, which scanf skips before a conversion.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool Integer(int& value, bool& negative) {
    SkipSpace();
    negative = Sign();
    if (pos_ == text_.size() || !IsDigit(text_[pos_])) return false;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (; pos_ < text_.size() && IsDigit(text_[pos_]); ++pos_) {
      if (magnitude < kLimit) magnitude = magnitude * 10 + (text_[pos_] - '0');
    }
    if (magnitude > kLimit) magnitude = kLimit;
    const long long signed_value = negative ? -magnitude : magnitude;
    value = static_cast<int>(signed_value > std::numeric_limits<int>::max()
                                 ? std::numeric_limits<int>::max()
                                 : signed_value);
    return true;
  }

  bool Float(float& value) {
    SkipSpace();
    const bool negative = Sign();
    if (pos_ == text_.size() || text_[pos_] == '+' || text_[pos_] == '-') return false;
    float magnitude = 0;
    const char* begin = text_.data() + pos_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), magnitude);
    if (error == std::errc::invalid_argument) return false;
    pos_ += static_cast<std::size_t>(end - begin);
    if (error == std::errc::result_out_of_range) {
      // Too large or too small for a float: round the wider reading, as strtof would.
      long double wide = 0;
      const auto wider = std::from_chars(begin, end, wide);
      const bool fits = wider.ec == std::errc{} && wide <= std::numeric_limits<float>::max();
      magnitude = fits ? static_cast<float>(wide) : std::numeric_limits<float>::infinity();
    }
    value = negative ? -magnitude : magnitude;
    return true;
  }

  bool Literal(char c) {
    if (pos_ == text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsCSpace(text_[pos_])) ++pos_;
  }

  bool Sign() {
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      return text_[pos_++] == '-';
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

TimeFields ScanTimeFields(std::string_view text) {
  TimeFields fields;
  Scanner scan(text);
  bool negative_minutes = false;
  if (!scan.Integer(fields.hours, fields.negative_hours)) return fields;
  fields.read = 1;
  if (!scan.Literal(':') || !scan.Integer(fields.minutes, negative_minutes)) return fields;
  fields.read = 2;
  if (!scan.Literal(':') || !scan.Float(fields.seconds)) return fields;
  fields.read = 3;
  return fields;
}

}  // namespace morvex

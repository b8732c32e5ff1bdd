/*
 * Reads the converter's hours, minutes and seconds one field at a time with a Scanner that moves a
 * single position through the text, and stops at the first field that does not match.
 * ScanTimeFields reports how many fields it read. Each number field read passes through NoteField,
 * which clears the plain flag when the field holds anything but digits (or points, for seconds).
 * An integer beyond the range of int clears it as well.
 */
#include "runner/time_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "text/int32_parse.h"

namespace morvex {

namespace {

// The white space of the C locale, which scanf skips before a conversion.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // A sign with no digits after it fails the field. ScanTimeFields then reads nothing more, so the
  // blanks and sign already passed do not matter.
  bool Integer(int& value, bool& negative) {
    SkipSpace();
    const std::size_t start = pos_;
    negative = Sign();
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && IsAsciiDigit(text_[pos_])) ++pos_;
    if (pos_ == digits) return false;
    // The field counts from `start`, before the sign, so a signed field such as -00 is never
    // plain.
    NoteField(start, false);
    const std::optional<std::int32_t> read =
        Int32FromDigits(text_.substr(digits, pos_ - digits), negative);
    // Out of range: held at the nearest end, as scanf holds it.
    if (!read) plain_ = false;
    value = read.value_or(negative ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max());
    return true;
  }

  bool Float(float& value) {
    SkipSpace();
    const std::size_t start = pos_;
    const bool negative = Sign();
    // from_chars takes no leading sign of its own, so text with a second sign after the first, as
    // in "+-1", is no number.
    if (pos_ == text_.size() || text_[pos_] == '+' || text_[pos_] == '-') return false;
    float magnitude = 0;
    const char* begin = text_.data() + pos_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), magnitude);
    // On invalid_argument from_chars has consumed nothing, so pos_ stays where the number would
    // have begun.
    if (error == std::errc::invalid_argument) return false;
    pos_ += static_cast<std::size_t>(end - begin);
    NoteField(start, true);
    // Such a field is never plain, since its exponent is not a digit or point. For example, "1e60"
    // is beyond float's maximum even when read as long double, so it becomes infinity.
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

  // No blanks are skipped here, so "1 :2" stops after the hours with read 1.
  bool Literal(char c) {
    if (pos_ == text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool Plain() const { return plain_; }

private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsCSpace(text_[pos_])) ++pos_;
  }

  // The field just read, from `start`, keeps the fields plain when it is digits only (and
  // points, for seconds).
  void NoteField(std::size_t start, bool point) {
    const std::string_view field = text_.substr(start, pos_ - start);
    if (!std::all_of(field.begin(), field.end(),
                     [point](char c) { return IsAsciiDigit(c) || (point && c == '.'); })) {
      plain_ = false;
    }
  }

  // TakeSign shortens the view it is given; its remaining length turns back into a position.
  bool Sign() {
    std::string_view rest = text_.substr(pos_);
    const bool negative = TakeSign(rest);
    pos_ = text_.size() - rest.size();
    return negative;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool plain_ = true;
};

}  // namespace

TimeFields ScanTimeFields(std::string_view text) {
  TimeFields fields;
  Scanner scan(text);
  // Records the count of fields read and whether all of them were plain, whichever step stopped.
  const auto done = [&](int read) {
    fields.read = read;
    fields.plain = scan.Plain();
    return fields;
  };
  bool negative_minutes = false;
  if (!scan.Integer(fields.hours, fields.negative_hours)) return done(0);
  // The minutes' sign is taken but not kept.
  if (!scan.Literal(':') || !scan.Integer(fields.minutes, negative_minutes)) return done(1);
  if (!scan.Literal(':') || !scan.Float(fields.seconds)) return done(2);
  return done(3);
}

}  // namespace morvex

/*
 * Tests ScanTimeFields, which reads an hours:minutes:seconds prefix field by field and stops at
 * the first mismatch. read counts the fields filled, and fields not reached stay 0. The plain flag
 * turns false once a sign, an exponent, a saturated hour or a seconds value too large or too small
 * for a float is read. A separate test shows the decimal point is read the same whatever the
 * process's numeric locale.
 */
#include "runner/time_fields.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace morvex {
namespace {

// One expected scan. negative_hours records a leading minus even when the hour is zero or fails to
// read, as in "-:1:1".
struct ScanCase {
  const char* text;
  int read;
  int hours;
  int minutes;
  float seconds;
  bool negative_hours;
  bool plain;
};

TEST(ScanTimeFields, ReadsLikeScanfUntilTheFirstMismatch) {
  // Hours beyond the int range saturate here rather than wrapping, and such a read is not plain.
  constexpr int kMax = std::numeric_limits<int>::max();
  const std::vector<ScanCase> cases = {
      {"00:01:23.45, start", 3, 0, 1, 23.45f, false, true},
      {" 1:\t2: 3", 3, 1, 2, 3.0f, false, true},  // blanks before a number are skipped
      {"1 :2:3", 1, 1, 0, 0.0f, false, true},     // but a colon must follow at once
      {"N/A bitrate", 0, 0, 0, 0.0f, false, true},
      {"", 0, 0, 0, 0.0f, false, true},
      {"00:0", 2, 0, 0, 0.0f, false, true},
      {"00:00:", 2, 0, 0, 0.0f, false, true},
      {"00:00:4", 3, 0, 0, 4.0f, false, true},
      {"00:00:.5", 3, 0, 0, 0.5f, false, true},
      {"00:00:5.", 3, 0, 0, 5.0f, false, true},
      {"00:00:1e1", 3, 0, 0, 10.0f, false, false},
      {"+1:+2:+3.5", 3, 1, 2, 3.5f, false, false},
      {"-00:00:00.03", 3, 0, 0, 0.03f, true, false},
      {"-577014:32:22.77", 3, -577014, 32, 22.77f, true, false},
      {"1:2:-", 2, 1, 2, 0.0f, false, true},
      {"1:2:--3", 2, 1, 2, 0.0f, false, true},
      {"-:1:1", 0, 0, 0, 0.0f, true, true},
      {"99999999999:0:0", 3, kMax, 0, 0.0f, false, false},
      {"2147483647:0:0", 3, kMax, 0, 0.0f, false, true},
      {"2147483648:0:0", 3, kMax, 0, 0.0f, false, false},
      {"0:1:2.5e", 3, 0, 1, 2.5f, false, true},  // the exponent is cut: not read
      {"0:1:0x10", 3, 0, 1, 0.0f, false, true},  // no hexadecimal: reads the 0
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TimeFields f = ScanTimeFields(c.text);
    EXPECT_EQ(f.read, c.read);
    EXPECT_EQ(f.hours, c.hours);
    EXPECT_EQ(f.minutes, c.minutes);
    // The comparison is exact. Each literal is the float nearest the same decimal text, so only a
    // correct single conversion matches.
    EXPECT_EQ(f.seconds, c.seconds);
    EXPECT_EQ(f.negative_hours, c.negative_hours);
    EXPECT_EQ(f.plain, c.plain);
  }
}

TEST(ScanTimeFields, SecondsBeyondAFloatAreNotFinite) {
  EXPECT_TRUE(std::isinf(ScanTimeFields("0:0:1e99").seconds));
  EXPECT_TRUE(std::isnan(ScanTimeFields("0:0:nan").seconds));
  EXPECT_EQ(ScanTimeFields("0:0:1e-99").seconds, 0.0f);
  // All four are not plain, though only two give a non-finite value; 1e-40 still reads a number
  // below a float's normal range.
  for (const char* text : {"0:0:1e99", "0:0:nan", "0:0:inf", "0:0:1e-40"}) {
    EXPECT_FALSE(ScanTimeFields(text).plain) << text;
  }
}

TEST(ScanTimeFields, IgnoresTheProcessLocale) {
  // A desktop session may set a locale whose decimal mark is a comma; POSIX and Windows
  // name such locales differently.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  int comma_locales = 0;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "German_Germany.1252",
                           "French_France.1252", "de-DE", "C"}) {
    // Locales that are not installed return null and are skipped. "C" always exists, so at least
    // one check runs.
    if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
    if (std::string(std::localeconv()->decimal_point) == ",") ++comma_locales;
    EXPECT_EQ(ScanTimeFields("00:00:41.72").seconds, 41.72f) << name;
  }
  std::setlocale(LC_NUMERIC, previous.c_str());
  // Every installed locale was still checked. The skip only reports that none of them used a
  // decimal comma, so the comma case went untested.
  if (comma_locales == 0) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
}  // namespace morvex

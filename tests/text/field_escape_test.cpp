/*
 * EscapedField writes a byte string as one field that cannot break a line. It turns space, CR, LF,
 * tab, percent and 7F into %XX with upper-case hex and keeps other bytes, including ones that
 * belong to no encoding. UnescapedField reverses it, accepting either case of hex digit, and fails
 * on any field that EscapedField could not have produced.
 */
#include "text/field_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

TEST(EscapedField, KeepsPrintableBytesAndEscapesWhatWouldBreakALine) {
  EXPECT_EQ(EscapedField(""), "");
  EXPECT_EQ(EscapedField("/v/夏 の clip.avi"), "/v/夏%20の%20clip.avi");
  EXPECT_EQ(EscapedField("a\nb\rc\td%e\x7f"), "a%0Ab%0Dc%09d%25e%7F");
  // Bytes of no encoding, as a POSIX name may hold, stay as they are.
  EXPECT_EQ(EscapedField("\xff\xfe"), "\xff\xfe");
}

TEST(UnescapedField, GivesBackEveryByteString) {
  std::string every;
  // Every byte value from 0 to 255 in one string, so the round trip covers each of them, NUL
  // included.
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  for (const std::string& bytes : {std::string(), every, std::string("100%"), std::string(1, '\0')})
    EXPECT_EQ(UnescapedField(EscapedField(bytes)), bytes);
  EXPECT_EQ(UnescapedField("%41%6a"), "Aj");
}

TEST(UnescapedField, RefusesWhatNoEscapedFieldHolds) {
  // Refused are raw blanks, a percent without two hex digits after it, and "%%41", because
  // EscapedField never leaves a bare percent.
  for (const char* field : {"a b", "a\tb", "%", "%4", "%4G", "%%41", "end%"})
    EXPECT_FALSE(UnescapedField(field)) << field;
}

}  // namespace
}  // namespace morvex

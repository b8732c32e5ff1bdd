/*
 * Checks how ConverterTextToUnicode turns a converter's raw output into UTF-8 text, given the
 * command line's code page and a ConverterCharset that says whether UTF-8 is tried first. Each
 * table pairs input bytes with the expected text and a note printed when a case fails.
 */
#include "runner/converter_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

// The note is streamed into the failure message, so a failing row can be told apart from its
// neighbours.
struct TextCase {
  std::string bytes;
  std::string shown;
  const char* why;
};

// ffmpeg on Windows writes a file name it was given as UTF-8; an older converter writes
// the code page's bytes of the same name.
TEST(ConverterText, ReadsEachLineAsUtf8WhenItIsElseInTheCodePage) {
  // These cases expect the choice to be made line by line, a CR ending a line too: a line that
  // reads wholly as UTF-8 stays as it is, any other line is read in CP932 in full, and an
  // unfinished lead byte becomes U+FFFD.
  const std::vector<TextCase> cases = {
      {"D:\\\xE8\xA1\xA8 clip.mp4: No such file or directory",
       "D:\\表 clip.mp4: No such file or directory", "a Japanese name in UTF-8"},
      {"D:\\\x95\x5C clip.mp4: No such file or directory",
       "D:\\表 clip.mp4: No such file or directory", "the same name in CP932"},
      {"frame=   75 fps= 25 q=2.0 Lsize=     149kB time=00:00:03.01\r\n",
       "frame=   75 fps= 25 q=2.0 Lsize=     149kB time=00:00:03.01\r\n", "plain ASCII"},
      {"ffmpeg -i \"D:\\\x95\x5C \x82\xC8\x82\xB5.avi\" out.mp4\r\n"
       "D:\\\xE8\xA1\xA8 \xE3\x81\xAA\xE3\x81\x97.avi: No such file or directory\r\n"
       "morvex: \x8E\xB8\x94s\n",
       "ffmpeg -i \"D:\\表 なし.avi\" out.mp4\r\n"
       "D:\\表 なし.avi: No such file or directory\r\n"
       "morvex: 失敗\n",
       "a log: our command line and last line in CP932 around the converter's UTF-8"},
      {"\xE8\xA1\xA8 A\rB \x95\x5C", "表 A\rB 表", "lines ended by a CR decided apart"},
      {"D:\\\xE8\xA1\xA8 clip\xFF.mp4", "D:\\陦ｨ clip\uFFFD.mp4",
       "a line that is not all UTF-8 is read in the code page, all of it"},
      {"\x95", "\uFFFD", "a lone lead byte"},
      {"", "", "nothing"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(
        ConverterTextToUnicode(c.bytes, CodePage::Cp932(), ConverterCharset::Utf8ElseCodePage),
        c.shown)
        << c.why;
  }
}

TEST(ConverterText, ReadsTheCodePageAloneWhereTheConverterWritesIt) {
  // With CodePage alone, bytes that happen to be valid UTF-8 are still read as CP932.
  const std::vector<TextCase> cases = {
      {"D:\\\x95\x5C clip.mp4", "D:\\表 clip.mp4", "the name in CP932"},
      {"D:\\\xE8\xA1\xA8 clip.mp4", "D:\\陦ｨ clip.mp4", "UTF-8 is not looked for"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(ConverterTextToUnicode(c.bytes, CodePage::Cp932(), ConverterCharset::CodePage),
              c.shown)
        << c.why;
  }
}

TEST(ConverterText, InAUtf8CodePageEitherWayReplacesWhatIsNoUtf8) {
  // When the code page is itself UTF-8, both modes are expected to agree: a byte that is no UTF-8
  // becomes U+FFFD and the byte after it keeps its own meaning.
  for (const ConverterCharset charset :
       {ConverterCharset::CodePage, ConverterCharset::Utf8ElseCodePage}) {
    EXPECT_EQ(
        ConverterTextToUnicode("/v/\xE8\xA1\xA8.avi\n/v/\x95\x5C.avi", CodePage::Utf8(), charset),
        "/v/表.avi\n/v/\uFFFD\\.avi");
  }
}

TEST(ConverterText, WindowsLooksForUtf8First) {
#ifdef _WIN32
  EXPECT_EQ(NativeConverterCharset(), ConverterCharset::Utf8ElseCodePage);
#else
  EXPECT_EQ(NativeConverterCharset(), ConverterCharset::CodePage);
#endif
}

}  // namespace
}  // namespace morvex

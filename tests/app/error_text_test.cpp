/*
 * Tests FailedFileLine, which builds one UTF-8 line of the form "program: file: reason" for a file
 * whose conversion failed. The path arrives in the file list's code page and is decoded for the
 * line, while bytes that do not decode are kept as they are. When the reason already begins with
 * the same file's name followed by ": " and more text, that prefix is dropped so the name appears
 * once.
 */
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

// The name as the file list holds it and as ffmpeg said it must read the same on one line.
TEST(FailedFileLine, WritesTheLineInUtf8WithTheNameItsFileHas) {
  const struct {
    const CodePage& cp;
    std::string path;
    std::string line;
    const char* why;
  } cases[] = {
      {CodePage::Cp932(), "D:\\\x95\x5C clip.avi",
       "morvex: D:\\表 clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a Japanese name in CP932"},
      {CodePage::Utf8(), "/v/\xE8\xA1\xA8 clip.avi",
       "morvex: /v/表 clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a UTF-8 name"},
      {CodePage::Utf8(), "/v/\x95\x5C clip.avi",
       "morvex: /v/\x95\x5C clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a name that is no UTF-8 stays its bytes"},
  };
  for (const auto& c : cases) {
    // The reason names a different file than the path, so nothing is dropped; only the spelling of
    // the path differs between the cases.
    EXPECT_EQ(FailedFileLine("morvex", c.path,
                             "E:\\表 clip.avi: Invalid data found when processing input", c.cp),
              c.line)
        << c.why;
  }
}

// The converter's message often begins with the input's name: the line names it once.
TEST(FailedFileLine, NamesTheFileOnceWhenTheReasonBeginsWithIt) {
  const struct {
    const CodePage& cp;
    std::string path;
    std::string reason;  // UTF-8, as the converter's output decodes
    std::string line;
    const char* why;
  } cases[] = {
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi: Invalid data found when processing input",
       "morvex: /a/x.avi: Invalid data found when processing input", "ffmpeg's own line"},
      {CodePage::Cp932(), "D:\\\x95\x5C.avi",
       "D:\\表.avi: Invalid data found when processing input",
       "morvex: D:\\表.avi: Invalid data found when processing input",
       "a CP932 name, decoded in the reason"},
      {CodePage::Utf8(), "/a/caf\xE9.avi",
       "/a/caf\xEF\xBF\xBD.avi: Invalid data found when processing input",
       "morvex: /a/caf\xE9.avi: Invalid data found when processing input",
       "a name that is no text, read from the converter with a replacement character"},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi.part: Invalid data found when processing input",
       "morvex: /a/x.avi: /a/x.avi.part: Invalid data found when processing input",
       "another file's name is no repetition"},
      {CodePage::Utf8(), "/a/x.avi", "Error opening input file /a/x.avi.",
       "morvex: /a/x.avi: Error opening input file /a/x.avi.", "the name inside the message"},
      {CodePage::Utf8(), "/a/x.avi",
       "/a/x.avi: ", "morvex: /a/x.avi: /a/x.avi: ", "nothing would be left of the reason"},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi:Invalid data",
       "morvex: /a/x.avi: /a/x.avi:Invalid data", "only the name followed by \": \""},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi: /a/x.avi: twice",
       "morvex: /a/x.avi: /a/x.avi: twice", "once only"},
      {CodePage::Utf8(), "/a/x.avi", "変換プログラムが異常終了しました (シグナル 11: SIGSEGV)",
       "morvex: /a/x.avi: 変換プログラムが異常終了しました (シグナル 11: SIGSEGV)",
       "a reason of our own"},
  };
  // The name in the reason is matched against the decoded path, with an undecodable byte matching
  // U+FFFD (the café case). The prefix is stripped only when ": " and further text follow it, and
  // at most once; a name inside the message or a longer name is left alone.
  for (const auto& c : cases)
    EXPECT_EQ(FailedFileLine("morvex", c.path, c.reason, c.cp), c.line) << c.why;
}

}  // namespace
}  // namespace morvex

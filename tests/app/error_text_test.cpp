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
       "morvex: D:\\表 clip.avi: D:\\表 clip.avi: Invalid data found when processing input",
       "a Japanese name in CP932"},
      {CodePage::Utf8(), "/v/\xE8\xA1\xA8 clip.avi",
       "morvex: /v/表 clip.avi: D:\\表 clip.avi: Invalid data found when processing input",
       "a UTF-8 name"},
      {CodePage::Utf8(), "/v/\x95\x5C clip.avi",
       "morvex: /v/\x95\x5C clip.avi: D:\\表 clip.avi: Invalid data found when processing input",
       "a name that is no UTF-8 stays its bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailedFileLine("morvex", c.path,
                             "D:\\表 clip.avi: Invalid data found when processing input", c.cp),
              c.line)
        << c.why;
  }
}

}  // namespace
}  // namespace morvex

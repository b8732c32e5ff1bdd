#include "app/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

using Paths = std::vector<std::string>;

struct UriCase {
  std::string list;
  Paths expected;
};

TEST(LocalFileUriPaths, DecodesLocalFileUrisToBytes) {
  const std::vector<UriCase> cases = {
      // Shift-JIS あ and い, as a Japanese Windows archive leaves them.
      {"file:///tmp/%82%A0.avi", {"/tmp/\x82\xA0.avi"}},
      {"file:///tmp/%82%a2.avi", {"/tmp/\x82\xA2.avi"}},
      // Latin-1 é, and its UTF-8 spelling: two names.
      {"file:///v/caf%E9.avi\r\nfile:///v/caf%C3%A9.avi\r\n",
       {"/v/caf\xE9.avi", "/v/caf\xC3\xA9.avi"}},
      {"file:///v/100%25.avi", {"/v/100%.avi"}},
      {"file:///v/a%20b.avi\nfile://localhost/v/c.avi\nFILE:///v/d.avi\nfile:/v/e.avi",
       {"/v/a b.avi", "/v/c.avi", "/v/d.avi", "/v/e.avi"}},
      {"file://LocalHost/v/a.avi", {"/v/a.avi"}},
      // Unescaped bytes are taken as they stand.
      {"file:///v/\xE8\xA1\xA8.avi", {"/v/\xE8\xA1\xA8.avi"}},
      {"# dragged from a file manager\r\n\r\nfile:///v/a.avi\r\n#file:///v/b.avi\r\n",
       {"/v/a.avi"}},
      // An escaped slash would join two names into one; an escaped NUL would cut one.
      {"file:///v/a%2Fb.avi\nfile:///v/a%2fb.avi\nfile:///v/a%00.avi", {}},
      {"http://example.com/a.avi\nsmb://server/share/a.avi\nfile://server/share/a.avi", {}},
      {"file:///v/a%G1.avi\nfile:///v/a%4\nfile:///v/a%", {}},
      {"file:///v/a.avi?x=1\nfile:///v/a.avi#t=10\nfile://\nfile://localhost\nfile:v/a.avi", {}},
      {"", {}},
  };
  for (const UriCase& c : cases) EXPECT_EQ(LocalFileUriPaths(c.list), c.expected) << c.list;
}

struct PathCase {
  PathStyle style;
  std::string uriPath;
  std::string expected;
};

TEST(PathOfFileUriPath, PosixKeepsTheBytesWindowsTakesUtf8ThroughTheCodePage) {
  const std::vector<PathCase> cases = {
      {PathStyle::Posix, "/tmp/\x82\xA0.avi", "/tmp/\x82\xA0.avi"},
      {PathStyle::Posix, "/v/C:/a\\b.avi", "/v/C:/a\\b.avi"},
      {PathStyle::Windows, "/C:/v/a.avi", "C:\\v\\a.avi"},
      {PathStyle::Windows, "/d:/\xE8\xA1\xA8.avi", "d:\\\x95\x5C.avi"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(PathOfFileUriPath(c.uriPath, c.style, CodePage::Cp932()), c.expected) << c.uriPath;
}

}  // namespace
}  // namespace morvex

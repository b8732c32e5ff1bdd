#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// The local files of a `text/uri-list` as a drop carries it, in order: the path of each
// `file:` URI whose host is empty or "localhost", percent-decoded to bytes. Lines starting
// with '#' are comments; lines end in CR LF or LF. A URI that cannot name one local file
// is left out: another scheme, another host, no absolute path, a query or fragment, a
// broken escape, or an escape that decodes to '/' or NUL, which no file name holds.
std::vector<std::string> LocalFileUriPaths(std::string_view uriList);

// The code-page path of a decoded file URI path. On POSIX the bytes are the name already;
// on Windows they are UTF-8, "/C:/v/a.avi" standing for "C:\v\a.avi".
std::string PathOfFileUriPath(std::string_view uriPath, PathStyle style, const CodePage& cp);

}  // namespace morvex

#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// A file argument as a path that can only mean that file: an argument that is not an
// absolute path is taken in `currentFolder`, so that "-", "-i", "pipe:0" or "concat:a|b"
// never reach the converter as an option, a pipe or a protocol. Code-page text throughout.
//
// On Windows a path is absolute when it starts with a drive and a delimiter ("C:\") or
// with two delimiters (a network path). One that starts with a single delimiter is taken
// on the current folder's drive. A drive with a relative path ("C:clip.avi") names the
// drive's own current folder, which only the system knows, and stays as it is. '/' becomes
// a backslash, as Windows reads it. Without a current folder (it was removed) a relative
// argument is taken in "." instead.
std::string AbsoluteArgument(std::string_view argument, std::string_view currentFolder,
                             PathStyle style, const CodePage& cp);

}  // namespace morvex

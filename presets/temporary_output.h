#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/path_style.h"

namespace morvex {

// What every temporary output of ours begins with.
inline constexpr std::string_view kTemporaryOutputPrefix = ".morvex-output-";

// The longest file name, in bytes, that every file system we write to takes.
inline constexpr std::size_t kLongestFileName = 255;

// Where a row's converter writes until its file is whole: beside `output` in its folder,
// hidden (a leading dot), marked as ours by kTemporaryOutputPrefix and `token`, and ending
// as the output does, so that the converter still picks the container by its extension.
// When that name would be too long, the output's own name is left out but for `extension`
// (the container's parameter). Code-page bytes, as `output` is.
std::string TemporaryOutputPath(std::string_view output, std::string_view extension,
                                std::string_view token, PathStyle style, const CodePage& cp);

}  // namespace morvex

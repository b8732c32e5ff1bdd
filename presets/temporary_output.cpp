/*
 * Keeps the folder part of `output` and replaces its file name with the prefix, the token, a dash
 * and the original name.
 */
#include "presets/temporary_output.h"

#include "text/paths.h"

namespace morvex {

std::string TemporaryOutputPath(std::string_view output, std::string_view extension,
                                std::string_view token, PathStyle style, const CodePage& cp) {
  const std::string name = FileNameOf(output, style, cp);
  std::string path(output.substr(0, output.size() - name.size()));
  path += kTemporaryOutputPrefix;
  path += token;
  path += '-';
  const std::size_t marked = kTemporaryOutputPrefix.size() + token.size() + 1;
  // With the 15-byte prefix and an 8-byte token, marked is 24. Any name over 231 bytes therefore
  // gives way to `extension`.
  path += marked + name.size() <= kLongestFileName ? std::string_view(name) : extension;
  return path;
}

}  // namespace morvex

#include "presets/temporary_output.h"

#include "text/paths.h"

namespace morvex {

std::string TemporaryOutputPath(std::string_view output, std::string_view token, PathStyle style,
                                const CodePage& cp) {
  const std::string name = FileNameOf(output, style, cp);
  std::string path(output.substr(0, output.size() - name.size()));
  path += kTemporaryOutputPrefix;
  path += token;
  path += '-';
  path += name;
  return path;
}

}  // namespace morvex

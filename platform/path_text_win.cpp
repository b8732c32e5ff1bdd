/*
 * Converts the native UTF-16 path straight to UTF-8, without the code page.
 */
#include "platform/path_text.h"

#include "platform/wide_text.h"

namespace morvex {

std::string PathToUnicode(const std::filesystem::path& path) {
  return WideToUtf8(path.native());
}

}  // namespace morvex

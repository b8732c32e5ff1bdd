/*
 * Decodes the path's native bytes through the system code page.
 */
#include "platform/path_text.h"

#include "text/codepage.h"

namespace morvex {

std::string PathToUnicode(const std::filesystem::path& path) {
  return CodePage::System().ToUnicode(path.native());
}

}  // namespace morvex

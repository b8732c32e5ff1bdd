/*
 * Compares two paths by file identity; the result is false whenever the first path leads to no
 * file, and false when only the second one does.
 */
#include "platform/same_file.h"

namespace morvex {

bool SameFileTest::Same(std::string_view a, std::string_view b) const {
  const std::optional<FileIdentity> first = IdentityOf(a);
  if (!first) return false;
  return IdentityOf(b) == first;
}

}  // namespace morvex

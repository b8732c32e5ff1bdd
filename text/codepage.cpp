/*
 * Out-of-line constructor and virtual destructor of the abstract CodePage; the conversions
 * themselves come from its subclasses.
 */
#include "text/codepage.h"

namespace morvex {

CodePage::CodePage() = default;
CodePage::~CodePage() = default;

}  // namespace morvex

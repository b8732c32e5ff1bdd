#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// What a code page lacks is filled in the same way on every system; each system supplies
// only its exact conversion.

// A conversion of a whole text that gives nothing unless all of it converts exactly.
using ExactConversion = std::function<std::optional<std::string>(std::string_view)>;

// UTF-8 into a code page. `exact` is handed valid UTF-8 only, and converts it when every
// character has a form in the code page that reads back as the same character. Each
// character without one becomes one CodePage::kSubstitute, a character outside the Basic
// Multilingual Plane too, and so does each byte that starts no valid UTF-8 sequence.
std::string NarrowWithSubstitutes(std::string_view utf8, const ExactConversion& exact);

// Bytes of `cp` into UTF-8. `exact` converts bytes to UTF-8 when all of them decode. Each
// character that does not (a pair the code page leaves undefined, a lead byte without a
// byte after it) becomes one U+FFFD, the characters paired as CharLengthAt pairs them.
std::string WidenWithReplacements(const CodePage& cp, std::string_view bytes,
                                  const ExactConversion& exact);

}  // namespace morvex

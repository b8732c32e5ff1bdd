#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// QString to the code page's bytes, through the code page's own substitution.
std::string ToAnsi(const CodePage& cp, const QString& text);
QString FromAnsi(const CodePage& cp, std::string_view bytes);

// What a text looks like after a trip through the code page and back: characters the code
// page lacks come back as its substitute.
QString ThroughAnsi(const CodePage& cp, const QString& text);

}  // namespace morvex

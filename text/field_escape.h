#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// Any bytes as one field of a line of text, fields parted by single spaces: every byte below
// 0x21, 0x7f and '%' become "%" and two upper-case hexadecimal digits, the others stay as
// they are, so a path still reads as itself in the file.
std::string EscapedField(std::string_view bytes);

// The bytes of an escaped field; nothing when it holds a blank, a control byte or a '%'
// not followed by two hexadecimal digits, which no escaped field does.
std::optional<std::string> UnescapedField(std::string_view field);

}  // namespace morvex

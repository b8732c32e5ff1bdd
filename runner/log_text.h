#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex {

// A log made for reading: every line the converter wrote, whether it ended in LF or in a
// CR, except the progress lines that a later progress line replaced on the console. So
// the last state of the progress stays, and a message that a console would have written
// over the progress line is kept whole. Lines end in LF; the bytes stay as written.
std::string LogAsShown(std::string_view bytes);

// UTF-8 text whose lines, ended by LF, are at most `maxBytes` long (and at least one
// character): a longer line is cut into lines between its characters, as a console wraps
// it. Whatever is at most that long stays as it is.
std::string WrapLongLines(std::string_view utf8, std::size_t maxBytes);

}  // namespace morvex

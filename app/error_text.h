#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"

namespace morvex {

// The message of the application's error box: a message that ends in a character sorting
// after "." gets a full stop, so that sentences end like sentences.
std::string ErrorBoxText(std::string_view utf8Message);

// "<program>: <path>: <reason>", what an unattended run prints on standard error for a
// file that failed. Standard error carries UTF-8, as every message of ours: the path, bytes
// in the code page, is converted, unless the code page is UTF-8, where it goes byte for
// byte so that a name that is no text still names its file. A reason that begins with the
// path itself, as the converter's own messages do, loses that beginning: the line names the
// file once.
std::string FailedFileLine(std::string_view program, std::string_view path,
                           std::string_view utf8Reason, const CodePage& cp);

}  // namespace morvex

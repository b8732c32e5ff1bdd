#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace morvex {

enum class SplitError {
  None,
  UnclosedSingleQuote,
  UnclosedDoubleQuote,
};

struct SplitCommand {
  std::vector<std::string> arguments;
  SplitError error = SplitError::None;
};

// Splits a command line into program and arguments by the quoting rules of the POSIX
// shell, without any expansion: no variables, no command substitution, no globbing, no
// tilde. Blanks, tabs and line feeds separate words; single quotes take everything
// literally; inside double quotes a backslash escapes only \ " $ ` and the line feed;
// outside quotes it escapes any character; a backslash before a line feed joins the
// lines. '#', ';', '|', '&', '<', '>', '(' and ')' are ordinary characters: the line
// is one command, never a script. A double-byte character of `code_page` is taken whole,
// so a second byte that equals a backslash or a quote stays part of its character.
// A quote left open is an error; the line is then not run.
SplitCommand SplitCommandLine(std::string_view line, const CodePage& code_page);

}  // namespace morvex

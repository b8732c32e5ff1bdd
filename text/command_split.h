#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// is one command, never a script. Bytes are taken one by one, as /bin/sh takes them, so
// the second byte of a double-byte character that equals a backslash counts as one: the
// command-line builder escapes it byte by byte in the same way.
// A quote left open is an error; the line is then not run.
SplitCommand SplitCommandLine(std::string_view line);

}  // namespace morvex

#pragma once

#include <string>
#include <vector>

#include "text/codepage.h"

namespace morvex {

// The arguments the program was started with, after its own name, as code-page text.
// On POSIX they are argv's bytes, whatever they are. On Windows they are read from the
// command line the system keeps in Unicode: the narrow argv would have given a character
// the code page lacks a look-alike ("café" as "cafe"), which may name another file. Here
// such a character becomes '?', which no Windows file name holds.
std::vector<std::string> ProgramArguments(int argc, char** argv, const CodePage& cp);

}  // namespace morvex

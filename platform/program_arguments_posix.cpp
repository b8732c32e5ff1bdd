/*
 * Returns argv's entries after the program's name as raw bytes, unconverted; an argc below 1 gives
 * none.
 */
#include "platform/program_arguments.h"

namespace morvex {

std::vector<std::string> ProgramArguments(int argc, char** argv, const CodePage&) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace morvex

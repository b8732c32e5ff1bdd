/*
 * Rebuilds the arguments from the system's wide command line rather than from argc and argv,
 * converting each one from UTF-16 to UTF-8 and then into the code page.
 */
#include <windows.h>

#include <shellapi.h>

#include <string_view>

#include "platform/program_arguments.h"
#include "platform/wide_text.h"

namespace morvex {

std::vector<std::string> ProgramArguments(int, char**, const CodePage& cp) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the command line cannot be split, the result is empty, as if no arguments were given.
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  // Starting at 1 skips the program's own name, as the POSIX side does.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(cp.FromUnicode(WideToUtf8(wide[i])));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace morvex

#include <windows.h>

#include <shellapi.h>

#include <string_view>

#include "platform/program_arguments.h"
#include "text/utf8.h"

namespace morvex {

std::vector<std::string> ProgramArguments(int, char**, const CodePage& cp) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    const std::u16string units(argument.begin(), argument.end());
    arguments.push_back(cp.FromUnicode(Utf16ToUtf8(units)));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace morvex

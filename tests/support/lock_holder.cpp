// A process of its own for the owner lock's Windows tests: it tries to take the lock named
// by its argument, says "held" or "refused" on a line of standard output, and then lives,
// holding what it took, until its standard input ends or it is killed.
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/native_path.h"
#include "platform/owner_lock.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments =
      morvex::ProgramArguments(argc, argv, morvex::CodePage::Utf8());
  if (arguments.size() != 1) return 2;
  const auto lock =
      morvex::OwnerLock::TryTake(morvex::NativePath(arguments[0], morvex::CodePage::Utf8()));
  std::fputs(lock ? "held\n" : "refused\n", stdout);
  std::fflush(stdout);
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
  return 0;
}

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/run_journal.h"

namespace morvex {

enum class FileLook { Missing, Empty, Whole };

// What an interrupted run offers back: the rows it did not convert, in their order.
struct RecoveryOffer {
  std::vector<std::string> inputs;  // spelled as the journal spells paths
  int failed = 0;                   // of them, rows whose conversion had failed
  int missing = 0;                  // rows not converted whose input is gone
};

// Every row not converted is offered, the failed and aborted ones too: the user may want to
// try them again. A converted row whose output is there but empty was cut short by a power
// cut before its bytes reached the disk, and is offered too; one whose output is gone was
// moved away by the user and is not. A row converting whose temporary output is gone and
// whose planned name, vacant when it began, holds a whole file got its name just before the
// program died, and is not offered either. `look` tells what is at a path the journal
// spells.
RecoveryOffer OfferOf(const RunJournal& journal,
                      const std::function<FileLook(std::string_view spelled)>& look);

}  // namespace morvex

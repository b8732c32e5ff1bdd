#include "runner/run_recovery.h"

namespace morvex {

namespace {

// A row that was converting when the program died, whose temporary output is gone while the
// name it was to get holds a whole file that was not there when it began: the output got
// its name just before the end, before the journal heard of it.
bool PlacedUnheard(const JournalRow& row,
                   const std::function<FileLook(std::string_view spelled)>& look) {
  return row.state == JournalRowState::Converting && !row.planned.empty() && !row.replacing &&
         look(row.file) == FileLook::Missing && look(row.planned) == FileLook::Whole;
}

}  // namespace

RecoveryOffer OfferOf(const RunJournal& journal,
                      const std::function<FileLook(std::string_view spelled)>& look) {
  RecoveryOffer offer;
  for (const JournalRow& row : journal.rows) {
    if (row.state == JournalRowState::Converted && look(row.file) != FileLook::Empty) continue;
    if (PlacedUnheard(row, look)) continue;
    if (look(row.input) == FileLook::Missing) {
      ++offer.missing;
      continue;
    }
    offer.inputs.push_back(row.input);
    if (row.state == JournalRowState::Failed) ++offer.failed;
  }
  return offer;
}

}  // namespace morvex

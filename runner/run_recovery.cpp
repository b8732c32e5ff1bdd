#include "runner/run_recovery.h"

namespace morvex {

RecoveryOffer OfferOf(const RunJournal& journal,
                      const std::function<FileLook(std::string_view spelled)>& look) {
  RecoveryOffer offer;
  for (const JournalRow& row : journal.rows) {
    if (row.state == JournalRowState::Converted && look(row.file) != FileLook::Empty) continue;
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

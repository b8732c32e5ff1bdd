#include "runner/run_recovery.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace morvex {
namespace {

TEST(OfferOf, OffersEveryRowNotConvertedInListOrder) {
  RunJournal journal;
  journal.rows = {
      {"/in/done.avi", JournalRowState::Converted, "/out/done.mp4"},
      {"/in/cut.avi", JournalRowState::Converting, "/out/.morvex-output-7-2-cut.mp4"},
      {"/in/next.avi", JournalRowState::Waiting, ""},
      {"/in/bad.avi", JournalRowState::Failed, ""},
      {"/in/stopped.avi", JournalRowState::Aborted, ""},
      {"/in/gone.avi", JournalRowState::Waiting, ""},
      {"/in/power.avi", JournalRowState::Converted, "/out/power.mp4"},
      {"/in/moved.avi", JournalRowState::Converted, "/out/moved.mp4"},
      {"/in/gone-failed.avi", JournalRowState::Failed, ""},
      // Killed just after the output got its name, before the journal heard of it.
      {"/in/placed.avi", JournalRowState::Converting, "/out/.morvex-output-7-10-placed.mp4",
       "/out/placed.mp4", false},
      // The same, but the name held an earlier result when the row began: no telling which.
      {"/in/over.avi", JournalRowState::Converting, "/out/.morvex-output-7-11-over.mp4",
       "/out/over.mp4", true},
  };
  const std::map<std::string, FileLook> disk = {
      {"/out/done.mp4", FileLook::Whole},
      // A power cut came before the converted file's bytes reached the disk.
      {"/out/power.mp4", FileLook::Empty},
      {"/in/gone.avi", FileLook::Missing},
      {"/in/gone-failed.avi", FileLook::Missing},
      // The user moved a finished output away: it is not converted again.
      {"/out/moved.mp4", FileLook::Missing},
      {"/out/.morvex-output-7-10-placed.mp4", FileLook::Missing},
      {"/out/.morvex-output-7-11-over.mp4", FileLook::Missing},
  };
  const RecoveryOffer offer = OfferOf(journal, [&](std::string_view path) {
    const auto found = disk.find(std::string(path));
    return found == disk.end() ? FileLook::Whole : found->second;
  });
  EXPECT_EQ(offer.inputs,
            (std::vector<std::string>{"/in/cut.avi", "/in/next.avi", "/in/bad.avi",
                                      "/in/stopped.avi", "/in/power.avi", "/in/over.avi"}));
  EXPECT_EQ(offer.failed, 1);
  EXPECT_EQ(offer.missing, 2);
}

}  // namespace
}  // namespace morvex

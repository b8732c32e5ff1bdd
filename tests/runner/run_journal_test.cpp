/*
 * Tests the run journal's text form. JournalText writes a heading and its rows, ChangeText gives
 * one appended line per JournalChange, and ParseJournal reads the whole text back and replays the
 * appended changes in order. Each test builds the same journal in memory with Apply, so reading
 * back an equal journal shows that writing and replaying agree. Cut, repeated or foreign change
 * lines must still read as Read, while texts that are not a whole journal read as Damaged and a
 * later version reads as Newer. Apply is also checked to refuse changes that name a row out of
 * place.
 */
#include "runner/run_journal.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

// The paths hold blanks, non-ASCII text, a newline, an invalid byte and a percent sign, so the
// written form must escape all of them to read back equal. Row 1 is mid-conversion with a
// temporary output, a final name and its flag set; row 2 waits with no output.
RunJournal ThreeRows() {
  RunJournal journal;
  journal.heading.presets = {PresetPick{2, "H.264"}, PresetPick{0, "元のサイズ"},
                             PresetPick{1, "AAC 128k"}, PresetPick{3, ""}};
  journal.heading.folder = "/home/u/出力 先";
  journal.heading.endAction = 2;
  journal.rows = {{"/v/a clip.avi", JournalRowState::Converted, "/o/a clip.mp4"},
                  {"/v/b\nnew line\xff.avi", JournalRowState::Converting,
                   "/o/.morvex-output-9-2-b.mp4", "/o/b new.mp4", true},
                  {"/v/100%.avi", JournalRowState::Waiting, ""}};
  return journal;
}

TEST(RunJournal, ReadsBackWhatItWroteWithTheChangesSince) {
  RunJournal journal = ThreeRows();
  std::string text = JournalText(journal);
  EXPECT_EQ(ParseJournal(text).journal, journal);

  // The order matters: AddRow(3) must come before SetState(3), and 3 is the only index AddRow
  // accepts while three rows exist.
  const JournalChange changes[] = {
      JournalChange::SetState(1, JournalRowState::Converted, "/o/b.mp4"),
      JournalChange::Converting(2, "/o/.morvex-output-9-3-100%.mp4", "/o/100%.mp4", false),
      JournalChange::AddRow(3, "/v/dropped later.avi"),
      JournalChange::SetState(3, JournalRowState::Failed),
      JournalChange::SetPaused(true),
      JournalChange::SetState(2, JournalRowState::Aborted),
  };
  for (const JournalChange& change : changes) {
    // A change is appended to the text only after Apply accepts it, which keeps the text and the
    // in-memory journal in step.
    ASSERT_TRUE(Apply(journal, change));
    text += ChangeText(change);
  }
  const ParsedJournal parsed = ParseJournal(text);
  EXPECT_EQ(parsed.reading, JournalReading::Read);
  EXPECT_EQ(parsed.journal, journal);
  EXPECT_EQ(parsed.journal.rows[3].input, "/v/dropped later.avi");
  EXPECT_EQ(parsed.journal.rows[3].state, JournalRowState::Failed);
  EXPECT_TRUE(parsed.journal.paused);
}

// A write that failed halfway leaves a line without its end mark, and the writer writes the
// change again after a line end: the part is passed over, and a change read twice counts
// once.
TEST(RunJournal, PassesOverWhatAFailedWriteLeftAndCountsAChangeOnce) {
  const RunJournal journal = ThreeRows();
  const std::string whole = JournalText(journal);
  const JournalChange converting = JournalChange::SetState(2, JournalRowState::Converting, "/o/t");
  const JournalChange added = JournalChange::AddRow(3, "/v/late.avi");
  const JournalChange failed = JournalChange::SetState(3, JournalRowState::Failed);
  // Every case below must parse to this journal: the three changes applied once each, whatever
  // debris or repeats surround their lines.
  RunJournal expected = journal;
  for (const JournalChange& change : {converting, added, failed}) Apply(expected, change);
  const std::string a = ChangeText(converting);
  const std::string b = ChangeText(added);
  const std::string c = ChangeText(failed);
  // keep counts bytes from the start of the line. cut(b, b.size() - 4) therefore drops b's last
  // four bytes, and the three cut cases place the break progressively closer to the line's end.
  const auto cut = [](const std::string& line, std::size_t keep) { return line.substr(0, keep); };

  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"as written", whole + a + b + c},
      {"cut in its path", whole + a + cut(b, b.size() - 4) + "\n" + b + c},
      {"cut before its mark", whole + a + cut(b, b.size() - 3) + "\n" + b + c},
      {"cut before its line end", whole + a + cut(b, b.size() - 1) + "\n" + b + c},
      {"written twice", whole + a + b + b + c + c},
      {"the last cut short", whole + a + b + c + cut(c, 5)},
      {"a stranger's line", whole + a + "state 0 done %20 .\n" + b + "add 9 /x .\n" + c},
  };
  // A foreign line that names an unknown state word, or a row that does not exist, must be passed
  // over like a torn line. It must not make the text Damaged.
  for (const auto& test : cases) {
    const ParsedJournal parsed = ParseJournal(test.text);
    EXPECT_EQ(parsed.reading, JournalReading::Read) << test.name;
    EXPECT_EQ(parsed.journal, expected) << test.name;
  }
}

TEST(RunJournal, RefusesWhatIsNoWholeJournal) {
  const std::string whole = JournalText(ThreeRows());
  // All of these must read as Damaged: empty text, binary bytes, half a journal, a journal short
  // by its last byte, one ending before its last "listed", a version that is not a positive
  // number, an unknown heading key, and a row line lacking its path.
  const std::string cases[] = {
      "",
      std::string("\0\x01\x02\xff\n\n", 6),
      whole.substr(0, whole.size() / 2),
      whole.substr(0, whole.size() - 1),  // the list's end cut short
      whole.substr(0, whole.rfind("listed")),
      "morvex-journal one\n" + whole.substr(whole.find('\n') + 1),
      "morvex-journal 0\n" + whole.substr(whole.find('\n') + 1),
      whole.substr(0, whole.find("folder")) + "colour blue\n" + whole.substr(whole.find("folder")),
      whole.substr(0, whole.find("row")) + "row waiting\n" + whole.substr(whole.find("row")),
  };
  for (const std::string& text : cases)
    EXPECT_EQ(ParseJournal(text).reading, JournalReading::Damaged) << text;
}

TEST(RunJournal, LeavesAJournalOfALaterVersionForThatVersion) {
  // The version in the first line decides the result, and the text after it does not turn Newer
  // into Damaged.
  EXPECT_EQ(ParseJournal("morvex-journal 2\nwhatever it holds\n").reading, JournalReading::Newer);
}

TEST(RunJournal, ChangesNamingNoRowOrAnotherRowChangeNothing) {
  RunJournal journal = ThreeRows();
  const RunJournal before = journal;
  // With rows 0 to 2, index 3 names no row yet, and -1 never names one.
  EXPECT_FALSE(Apply(journal, JournalChange::SetState(3, JournalRowState::Failed)));
  EXPECT_FALSE(Apply(journal, JournalChange::SetState(-1, JournalRowState::Failed)));
  // AddRow accepts only the next index: 4 would skip a row, and 1 collides with an existing one.
  EXPECT_FALSE(Apply(journal, JournalChange::AddRow(4, "/v/skips a row.avi")));
  EXPECT_FALSE(Apply(journal, JournalChange::AddRow(1, "/v/another at row 1.avi")));
  // A refused change leaves nothing behind, not even a partial edit.
  EXPECT_EQ(journal, before);
}

}  // namespace
}  // namespace morvex

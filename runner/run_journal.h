#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// What became of one row of a run so far.
enum class JournalRowState { Waiting, Converting, Converted, Failed, Aborted };

struct JournalRow {
  JournalRow() = default;
  JournalRow(std::string inputPath, JournalRowState rowState, std::string rowFile,
             std::string plannedName = {}, bool replacesEarlier = false);

  std::string input;  // the input file, spelled as the journal spells paths
  JournalRowState state = JournalRowState::Waiting;
  // While converting: the temporary output the converter writes. Once converted: the
  // output's own name. Empty otherwise.
  std::string file;
  // While converting: the name the output is to get, and whether an earlier result stood
  // there when the row began (which the output then replaces).
  std::string planned;
  bool replacing = false;

  bool operator==(const JournalRow&) const = default;
};

// One preset list's choice: its position and what it read, so that a changed setting.ini
// is noticed.
struct PresetPick {
  int index = -1;
  std::string label;  // UTF-8

  bool operator==(const PresetPick&) const = default;
};

// The preset lists in the order of the main window: video codec, size, audio codec,
// container.
inline constexpr std::size_t kJournalPresetLists = 4;

// The choices a run was started with.
struct JournalHeading {
  std::array<PresetPick, kJournalPresetLists> presets;
  std::string folder;  // the output folder, spelled as the journal spells paths
  int endAction = 0;

  bool operator==(const JournalHeading&) const = default;
};

// A run as its journal knows it: what it was started with and each row's state. Paths are
// bytes: the file's own name on POSIX, UTF-8 on Windows.
struct RunJournal {
  JournalHeading heading;
  std::vector<JournalRow> rows;
  bool paused = false;  // the user had paused the run

  bool operator==(const RunJournal&) const = default;
};

// One change to a run: a row joined it, a row's state changed, or the run was paused or
// resumed. Applying a change twice
// does what applying it once does, so a change whose write may have failed can be written
// again.
struct JournalChange {
  enum class Kind { AddRow, SetState, SetPaused };
  Kind kind = Kind::SetState;
  int row = 0;  // which row; AddRow: the one it makes; SetPaused: 1 paused, 0 going on
  JournalRowState state = JournalRowState::Waiting;
  // AddRow: the input; SetState: the row's file (JournalRow::file).
  std::string path;
  // SetState to Converting: JournalRow::planned and JournalRow::replacing.
  std::string planned;
  bool replacing = false;

  static JournalChange AddRow(int row, std::string input);
  static JournalChange SetState(int row, JournalRowState state, std::string file = {});
  static JournalChange Converting(int row, std::string temporary, std::string planned,
                                  bool replacing);
  static JournalChange SetPaused(bool paused);
};

// Applies `change`; false, changing nothing, when it names no row of the journal (or, adding
// one, neither the next row nor the same row again).
bool Apply(RunJournal& journal, const JournalChange& change);

// The journal's file is the whole run as text, then the changes since, one line each, as
// they come. Any byte may appear in a path; the text stays one line per record.
std::string JournalText(const RunJournal& journal);
// The same text given to `sink` in pieces of a few tens of kilobytes, so that a long run's
// journal is written without being held whole; stops at the first piece `sink` refuses.
bool WriteJournalText(const RunJournal& journal,
                      const std::function<bool(std::string_view piece)>& sink);
std::string ChangeText(const JournalChange& change);

enum class JournalReading {
  Read,     // `journal` holds the run
  Damaged,  // not a journal, or cut short before its run was whole
  Newer,    // written by a later version of the program, which may still read it
};

struct ParsedJournal {
  JournalReading reading = JournalReading::Damaged;
  RunJournal journal;
};

// Reads a journal's file. A line that a failed write cut short, and whatever else does not
// read as a change, is passed over: each change line ends in a mark of its own, and the
// writer writes again what may have failed.
ParsedJournal ParseJournal(std::string_view bytes);

}  // namespace morvex

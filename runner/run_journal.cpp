/*
 * Writes and reads a run's journal as text: a version line, the heading lines, one line per row
 * and a closing "listed" line, after which change lines are appended, each ending in a "." field.
 * WriteJournalText builds that snapshot and hands it to a sink in pieces, and ChangeText gives one
 * change line. ParseJournal reads the snapshot strictly, refusing the whole file over any bad
 * line. It then applies each readable change line through Apply and passes over the rest. Fields
 * are joined by single blanks, so reading back relies on EscapedField leaving no blank or line end
 * inside a field.
 */
#include "runner/run_journal.h"

#include <optional>
#include <utility>

#include "text/field_escape.h"
#include "text/int32_parse.h"

namespace morvex {

namespace {

constexpr std::string_view kFirstLine = "morvex-journal";
constexpr int kVersion = 1;
constexpr std::string_view kListed = "listed";
// Ends every change line: a line cut short lacks it.
constexpr std::string_view kWhole = ".";
// Once the snapshot text reaches this size (32 KiB) it goes to the sink and is cleared, so a piece
// exceeds it by at most one row line.
constexpr std::size_t kPiece = 32 * 1024;

// Maps states to words both ways; WordOf and StateOf scan it in order, and a word outside it makes
// a line unreadable.
constexpr std::array<std::pair<JournalRowState, std::string_view>, 5> kStateWords{{
    {JournalRowState::Waiting, "waiting"},
    {JournalRowState::Converting, "converting"},
    {JournalRowState::Converted, "converted"},
    {JournalRowState::Failed, "failed"},
    {JournalRowState::Aborted, "aborted"},
}};

// Gives an empty word only for a value outside the five listed states.
std::string_view WordOf(JournalRowState state) {
  for (const auto& [known, word] : kStateWords)
    if (known == state) return word;
  return {};
}

std::optional<JournalRowState> StateOf(std::string_view word) {
  for (const auto& [known, spelled] : kStateWords)
    if (spelled == word) return known;
  return std::nullopt;
}

// Joins the fields with one blank and ends the line; for example {"paused", "1", "."} gives
// "paused 1 .\n".
std::string Line(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (const std::string_view field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  line += '\n';
  return line;
}

// Splits on every blank without merging runs, so "a  b" gives "a", "", "b". The result always has
// at least one field, which is why callers read fields[0] and back() unchecked.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return fields;
    line.remove_prefix(blank + 1);
  }
}

// Accepts only an int32 of zero or more whose field also passes IsAsciiDigits; anything else is no
// count.
std::optional<int> Count(std::string_view field) {
  const std::optional<std::int32_t> value = ParseInt32(field);
  if (!value || *value < 0 || !IsAsciiDigits(field)) return std::nullopt;
  return *value;
}

// The complete lines of `bytes`: a last line without its line end was cut short.
std::vector<std::string_view> CompleteLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return lines;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
}

// The planned name and the replacing flag of a converting row.
bool ReadPlacing(std::string_view plannedField, std::string_view flag, std::string& planned,
                 bool& replacing) {
  // The flag must be exactly "0" or "1"; planned is left as it was when the line is refused.
  std::optional<std::string> name = UnescapedField(plannedField);
  if (!name || (flag != "0" && flag != "1")) return false;
  planned = std::move(*name);
  replacing = flag == "1";
  return true;
}

// A row line has four fields, or six when the writer had a planned name to record.
std::optional<JournalRow> ParseRow(const std::vector<std::string_view>& fields) {
  if ((fields.size() != 4 && fields.size() != 6) || fields[0] != "row") return std::nullopt;
  const std::optional<JournalRowState> state = StateOf(fields[1]);
  std::optional<std::string> input = UnescapedField(fields[2]);
  std::optional<std::string> file = UnescapedField(fields[3]);
  if (!state || !input || !file) return std::nullopt;
  JournalRow row{std::move(*input), *state, std::move(*file), {}, false};
  if (fields.size() == 6 && !ReadPlacing(fields[4], fields[5], row.planned, row.replacing))
    return std::nullopt;
  return row;
}

// A repeated heading line overwrites the earlier one, and a missing one leaves the default. The
// preset index may be negative (the default pick is -1), but the list number must be below
// kJournalPresetLists.
bool ParseHeadingLine(const std::vector<std::string_view>& fields, JournalHeading& heading) {
  if (fields[0] == "preset" && fields.size() == 4) {
    const std::optional<int> list = Count(fields[1]);
    const std::optional<std::int32_t> index = ParseInt32(fields[2]);
    std::optional<std::string> label = UnescapedField(fields[3]);
    if (!list || *list >= static_cast<int>(kJournalPresetLists) || !index || !label) return false;
    heading.presets[static_cast<std::size_t>(*list)] = PresetPick{*index, std::move(*label)};
    return true;
  }
  if (fields[0] == "folder" && fields.size() == 2) {
    std::optional<std::string> folder = UnescapedField(fields[1]);
    if (!folder) return false;
    heading.folder = std::move(*folder);
    return true;
  }
  if (fields[0] == "end-action" && fields.size() == 2) {
    const std::optional<std::int32_t> action = ParseInt32(fields[1]);
    if (!action) return false;
    heading.endAction = *action;
    return true;
  }
  return false;
}

// The "." mark is popped first, so the sizes below count without it: "state 3 converted F ."
// leaves four fields.
std::optional<JournalChange> ParseChange(std::vector<std::string_view> fields) {
  if (fields.back() != kWhole) return std::nullopt;
  fields.pop_back();
  if (fields[0] == "add" && fields.size() == 3) {
    const std::optional<int> row = Count(fields[1]);
    std::optional<std::string> input = UnescapedField(fields[2]);
    if (!row || !input) return std::nullopt;
    return JournalChange::AddRow(*row, std::move(*input));
  }
  if (fields[0] == "paused" && fields.size() == 2 && (fields[1] == "0" || fields[1] == "1"))
    return JournalChange::SetPaused(fields[1] == "1");
  if (fields[0] == "state" && (fields.size() == 4 || fields.size() == 6)) {
    const std::optional<int> row = Count(fields[1]);
    const std::optional<JournalRowState> state = StateOf(fields[2]);
    std::optional<std::string> file = UnescapedField(fields[3]);
    if (!row || !state || !file) return std::nullopt;
    JournalChange change = JournalChange::SetState(*row, *state, std::move(*file));
    if (fields.size() == 6 && !ReadPlacing(fields[4], fields[5], change.planned, change.replacing))
      return std::nullopt;
    return change;
  }
  return std::nullopt;
}

}  // namespace

JournalRow::JournalRow(std::string inputPath, JournalRowState rowState, std::string rowFile,
                       std::string plannedName, bool replacesEarlier)
    : input(std::move(inputPath)),
      state(rowState),
      file(std::move(rowFile)),
      planned(std::move(plannedName)),
      replacing(replacesEarlier) {}

JournalChange JournalChange::AddRow(int row, std::string input) {
  JournalChange change;
  change.kind = Kind::AddRow;
  change.row = row;
  change.path = std::move(input);
  return change;
}

JournalChange JournalChange::SetState(int row, JournalRowState state, std::string file) {
  JournalChange change;
  change.kind = Kind::SetState;
  change.row = row;
  change.state = state;
  change.path = std::move(file);
  return change;
}

JournalChange JournalChange::Converting(int row, std::string temporary, std::string planned,
                                        bool replacing) {
  JournalChange change = SetState(row, JournalRowState::Converting, std::move(temporary));
  change.planned = std::move(planned);
  change.replacing = replacing;
  return change;
}

// The row field carries the flag, 1 paused and 0 going on; Apply and ChangeText read it that way.
JournalChange JournalChange::SetPaused(bool paused) {
  JournalChange change;
  change.kind = Kind::SetPaused;
  change.row = paused ? 1 : 0;
  return change;
}

// SetPaused always succeeds. AddRow succeeds only on the next index or on an existing row with the
// same input: with three rows, AddRow(3) appends, AddRow(1) with row 1's input changes nothing and
// returns true, and AddRow(5) fails.
bool Apply(RunJournal& journal, const JournalChange& change) {
  if (change.kind == JournalChange::Kind::SetPaused) {
    journal.paused = change.row != 0;
    return true;
  }
  if (change.kind == JournalChange::Kind::AddRow) {
    const auto row = static_cast<std::size_t>(change.row);
    if (change.row >= 0 && row < journal.rows.size()) return journal.rows[row].input == change.path;
    // A negative row cast to size_t becomes huge, so it fails here too.
    if (row != journal.rows.size()) return false;
    JournalRow added;
    added.input = change.path;
    journal.rows.push_back(std::move(added));
    return true;
  }
  // SetState overwrites all four fields, so a change with no planned name clears a row's planned
  // name and flag.
  if (change.row < 0 || static_cast<std::size_t>(change.row) >= journal.rows.size()) return false;
  JournalRow& row = journal.rows[static_cast<std::size_t>(change.row)];
  row.state = change.state;
  row.file = change.path;
  row.planned = change.planned;
  row.replacing = change.replacing;
  return true;
}

// Its sink never refuses, so the whole text is collected.
std::string JournalText(const RunJournal& journal) {
  std::string text;
  WriteJournalText(journal, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

bool WriteJournalText(const RunJournal& journal,
                      const std::function<bool(std::string_view piece)>& sink) {
  // The heading is always written in full: all preset lines, the folder and the end action, before
  // any row.
  std::string text = Line({kFirstLine, std::to_string(kVersion)});
  for (std::size_t list = 0; list < kJournalPresetLists; ++list) {
    const PresetPick& pick = journal.heading.presets[list];
    text += Line(
        {"preset", std::to_string(list), std::to_string(pick.index), EscapedField(pick.label)});
  }
  text += Line({"folder", EscapedField(journal.heading.folder)});
  text += Line({"end-action", std::to_string(journal.heading.endAction)});
  for (const JournalRow& row : journal.rows) {
    // An empty planned name means four fields, otherwise six, which matches what ParseRow accepts.
    if (row.planned.empty()) {
      text += Line({"row", WordOf(row.state), EscapedField(row.input), EscapedField(row.file)});
    } else {
      text += Line({"row", WordOf(row.state), EscapedField(row.input), EscapedField(row.file),
                    EscapedField(row.planned), row.replacing ? "1" : "0"});
    }
    if (text.size() < kPiece) continue;
    if (!sink(text)) return false;
    text.clear();
  }
  // The "listed" line always goes in the last piece, so a snapshot whose write stopped early has
  // no end and reads as damaged.
  text += Line({kListed});
  return sink(text);
}

std::string ChangeText(const JournalChange& change) {
  if (change.kind == JournalChange::Kind::AddRow)
    return Line({"add", std::to_string(change.row), EscapedField(change.path), kWhole});
  if (change.kind == JournalChange::Kind::SetPaused)
    return Line({"paused", change.row != 0 ? "1" : "0", kWhole});
  // Four fields plus "." without a planned name, six plus "." with one.
  if (!change.planned.empty()) {
    return Line({"state", std::to_string(change.row), WordOf(change.state),
                 EscapedField(change.path), EscapedField(change.planned),
                 change.replacing ? "1" : "0", kWhole});
  }
  return Line({"state", std::to_string(change.row), WordOf(change.state), EscapedField(change.path),
               kWhole});
}

ParsedJournal ParseJournal(std::string_view bytes) {
  ParsedJournal parsed;
  const std::vector<std::string_view> lines = CompleteLines(bytes);
  // Every early return leaves reading Damaged, the default, apart from the Newer case.
  if (lines.empty()) return parsed;
  const std::vector<std::string_view> first = Fields(lines[0]);
  if (first.size() != 2 || first[0] != kFirstLine) return parsed;
  const std::optional<int> version = Count(first[1]);
  if (!version) return parsed;
  if (*version > kVersion) {
    parsed.reading = JournalReading::Newer;
    return parsed;
  }
  // A version below the current one, such as 0, is damaged.
  if (*version != kVersion) return parsed;

  RunJournal journal;
  std::size_t next = 1;
  // The run as it was written whole: a line unknown, or the end of the list missing, makes
  // it no journal.
  for (; next < lines.size() && lines[next] != kListed; ++next) {
    const std::vector<std::string_view> fields = Fields(lines[next]);
    // Heading lines may only come before the first row line; one after it, or any unknown line,
    // damages the whole journal.
    if (fields[0] == "row") {
      std::optional<JournalRow> row = ParseRow(fields);
      if (!row) return parsed;
      journal.rows.push_back(std::move(*row));
    } else if (!journal.rows.empty() || !ParseHeadingLine(fields, journal.heading)) {
      return parsed;
    }
  }
  // No "listed" line: the snapshot was cut short.
  if (next == lines.size()) return parsed;
  // The changes since, each whole and sound.
  for (++next; next < lines.size(); ++next) {
    const std::optional<JournalChange> change = ParseChange(Fields(lines[next]));
    // A change Apply refuses, such as one naming no row, is passed over like an unreadable line.
    if (change) Apply(journal, *change);
  }
  parsed.reading = JournalReading::Read;
  parsed.journal = std::move(journal);
  return parsed;
}

}  // namespace morvex

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/codepage.h"
#include "platform/path_style.h"
#include "platform/same_file.h"
#include "presets/command_line.h"

namespace morvex {

// The output names of one run, so that no row writes over a file the run converts or over
// what an earlier row of the run wrote. A run and an export of the same rows name every
// output alike when each makes one OutputNames, lists every row's input, then takes the
// names row by row in the order the rows are converted:
//
//   OutputNames names(style, cp);
//   for (each row) names.ListInput(row's input path);
//   for (each row) built = names.Take(BuildCommandLine(row's inputs), same_file);
//
// A row added while the run goes on is listed before the next name is taken. A file on
// disk that the run does not convert is no reason to number: the converter replaces it.
class OutputNames {
public:
  OutputNames(PathStyle style, const CodePage& cp);

  // A file the run converts. Listing one twice changes nothing.
  void ListInput(std::string_view input_path);

  // The name the next row writes to, which is then taken: `candidate` (MakeOutputPath's
  // result for the row) when it is free, else the first free one of "name (2)ext",
  // "name (3)ext", ... in the same folder, `ext` being the container's parameter
  // `extension` that the candidate ends with (the number goes last when it does not).
  // A name is not free when it names a listed input or the output of an earlier row:
  // spelled alike (PathSpellingKey), or, for a listed input of the same file name, one
  // file on disk as `same_file` says (a folder typed with a trailing slash, a link).
  std::string Take(std::string_view candidate, std::string_view extension,
                   const SameFileTest& same_file);

  // `built` writing to the name Take gives its output.
  BuiltCommandLine Take(BuiltCommandLine built, const SameFileTest& same_file);

private:
  bool Free(const std::string& path, const SameFileTest& same_file) const;
  std::string NameKey(std::string_view path) const;

  PathStyle style_;
  const CodePage& cp_;
  std::unordered_set<std::string> inputs_;  // spelling keys
  // File-name key to the listed path, for the few inputs that a name could be on disk.
  std::unordered_multimap<std::string, std::string> inputs_by_name_;
  std::unordered_set<std::string> taken_;  // spelling keys
};

// The command lines of a whole batch as one run names them: every row's input listed,
// the names taken in row order, each row with its own same-file test.
std::vector<BuiltCommandLine> BuildBatchCommandLines(const std::vector<CommandLineInputs>& rows);

}  // namespace morvex

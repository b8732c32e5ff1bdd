#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"
#include "text/path_style.h"
#include "platform/same_file.h"
#include "presets/command_line.h"
#include "presets/output_names.h"

namespace morvex {

// What every row of a batch shares: the main window's choices at the moment the run or the
// export was asked for. Code-page bytes, as the command lines are.
struct BatchChoices {
  std::string converter_path;
  std::string folder_text;
  std::string video;
  std::string audio;
  std::string size;
  std::string extension;  // the container's parameter, such as ".mp4"
  bool NewLine = false;   // a script's command broken over several lines
};

// Where the command lines of a batch go: to the runner, or into a script.
enum class BatchUse { Run, Script };

// The output name and the command line of every row of one batch, the same for the run and
// for the export, so that the script runs what the program would. Every input the batch
// converts is listed before the first row's output is named, and a row added while a run
// goes on is listed before the next name is taken: no row writes over a file the batch
// converts, over an earlier row's output, or through a link.
class BatchPlan {
public:
  // `disk` answers what the file system knows and must outlive the plan.
  BatchPlan(BatchChoices choices, BatchUse use, PathStyle style, const CodePage& cp,
            const SameFileTest& disk);

  // An input the batch converts. Listing one twice changes nothing.
  void ListInput(std::string_view input_path);
  // The command line of the next row, converting `input_path`, with its output named and
  // that name taken.
  BuiltCommandLine NextRow(std::string_view input_path);
  // Another name for a row's output whose name was found taken on disk once its file was
  // whole (OutputNames::TakeAnother).
  std::string AnotherName(std::string_view taken);

private:
  BatchChoices choices_;
  BatchUse use_;
  PathStyle style_;
  const CodePage& cp_;
  const SameFileTest& disk_;
  OutputNames names_;
};

// A whole batch in one pass, as the export writes it: every input listed, then the rows in
// order.
std::vector<BuiltCommandLine> PlanBatch(const BatchChoices& choices, BatchUse use,
                                        const std::vector<std::string>& inputs, PathStyle style,
                                        const CodePage& cp, const SameFileTest& disk);

}  // namespace morvex

/*
 * Builds each batch row's command line and passes its output name through one OutputNames, so a
 * run and an export name outputs alike. PlanBatch shows the order the plan needs: every input is
 * listed first, then rows are built in input order, because a name is checked only against inputs
 * already listed.
 */
#include "presets/batch_plan.h"

#include <utility>

namespace morvex {

BatchPlan::BatchPlan(BatchChoices choices, BatchUse use, PathStyle style, const CodePage& cp,
                     const SameFileTest& disk)
    : choices_(std::move(choices)),
      use_(use),
      style_(style),
      cp_(cp),
      disk_(disk),
      names_(style, cp) {}

void BatchPlan::ListInput(std::string_view input_path) {
  names_.ListInput(input_path, disk_);
}

BuiltCommandLine BatchPlan::NextRow(std::string_view input_path) {
  // batch is true only for script use, which selects shell quoting and line breaks in
  // BuildCommandLine.
  const CommandLineInputs inputs{
      choices_.converter_path,
      std::string(input_path),
      choices_.folder_text,
      choices_.video,
      choices_.audio,
      choices_.size,
      choices_.extension,
      use_ == BatchUse::Script,
      choices_.NewLine,
      style_,
      cp_,
      disk_,
  };
  // MakeOutputPath's name is replaced here by the first free one, numbered when a listed input, an
  // earlier row or a link holds it.
  return names_.Take(BuildCommandLine(inputs), disk_);
}

std::string BatchPlan::AnotherName(std::string_view taken) {
  return names_.TakeAnother(taken, choices_.extension, disk_);
}

std::vector<BuiltCommandLine> PlanBatch(const BatchChoices& choices, BatchUse use,
                                        const std::vector<std::string>& inputs, PathStyle style,
                                        const CodePage& cp, const SameFileTest& disk) {
  BatchPlan plan(choices, use, style, cp, disk);
  for (const std::string& input : inputs) plan.ListInput(input);
  std::vector<BuiltCommandLine> rows;
  rows.reserve(inputs.size());
  for (const std::string& input : inputs) rows.push_back(plan.NextRow(input));
  return rows;
}

}  // namespace morvex

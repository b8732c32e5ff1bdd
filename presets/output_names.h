#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/codepage.h"
#include "text/path_style.h"
#include "platform/same_file.h"
#include "presets/command_line.h"

namespace morvex {

// The output names of one run, so that no row writes over a file the run converts or over
// what an earlier row of the run wrote, and no row writes through a link. A run and an
// export use it through one BatchPlan (presets/batch_plan.h). A file on disk that the run
// does not convert is no reason to number: the converter replaces it.
class OutputNames {
public:
  OutputNames(PathStyle style, const CodePage& cp);

  // A file the run converts, found once on `disk`: which file it is, so that no other
  // spelling of it (a hard link, a linked folder) is written over. Listing one twice
  // changes nothing.
  void ListInput(std::string_view input_path, const SameFileTest& disk);

  // The name the next row writes to, which is then taken: `candidate` (MakeOutputPath's
  // result for the row) when it is free, else the first free one of "name (2)ext",
  // "name (3)ext", ... in the same folder, `ext` being the container's parameter
  // `extension` that the candidate ends with (the number goes last when it does not).
  // A name is not free when it names a listed input or the output of an earlier row
  // spelled alike (PathSpellingKey), when it leads on `disk` to the file of a listed input,
  // or when it is a symbolic link on `disk`, wherever that leads: the converter would
  // write through it.
  std::string Take(std::string_view candidate, std::string_view extension,
                   const SameFileTest& disk);

  // A name for an output whose own name `taken` (which Take gave) was found taken on disk
  // when its file was whole: the first of "name (2)ext", ... that is free as Take says and
  // that nothing on `disk` stands at. It is then taken.
  std::string TakeAnother(std::string_view taken, std::string_view extension,
                          const SameFileTest& disk);

  // `built` writing to the name Take gives its output.
  BuiltCommandLine Take(BuiltCommandLine built, const SameFileTest& disk);

private:
  // Whether `path` may be taken; `vacantOnDisk`: only if nothing stands there at all.
  bool Free(const std::string& path, const SameFileTest& disk, bool vacantOnDisk) const;
  std::string TakeFirstFree(std::string_view candidate, std::string_view extension,
                            const SameFileTest& disk, bool vacantOnDisk);

  PathStyle style_;
  const CodePage& cp_;
  // Spelling keys are kept as their hashes, so that a long batch costs a few bytes a row. Two
  // keys with one hash can only make a name look taken and numbered: never written over.
  std::unordered_set<std::size_t> inputs_;
  std::set<FileIdentity> input_files_;  // the listed inputs that lead to a file
  std::unordered_set<std::size_t> taken_;
};

}  // namespace morvex

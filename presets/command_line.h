#pragma once

#include <string>
#include <string_view>

#include "platform/same_file.h"
#include "text/codepage.h"
#include "text/path_style.h"
#include "text/paths.h"
#include "text/quoting.h"

namespace morvex {

// Every text here is bytes in the code page `cp`; nothing reads the process globals, so
// the Windows rules (CP932, backslash paths) run and are tested on any platform.

// Where the converter writes the output of `input_path`: the input's file name joined to
// `folder_text` (JoinFolderAndName) with its extension replaced.
//
// When the result would name the input file itself, the output becomes the input path
// with `extension` appended, so the converter's overwrite option never destroys its
// source: equal bytes, equal apart from ASCII letter case on Windows, or one file on disk
// as `same_file` says.
std::string MakeOutputPath(std::string_view input_path, std::string_view folder_text,
                           std::string_view extension, PathStyle style, const CodePage& cp,
                           const SameFileTest& same_file);

// Everything one converter command line is made of, as the main window holds it at the
// moment of the call.
struct CommandLineInputs {
  std::string converter_path;
  std::string input_path;
  std::string folder_text;
  // Preset fragments: inserted unchanged for the runner and in a batch file; in a shell
  // script each is split into arguments as the runner splits the command line, and each
  // argument is written in single quotes, so the shell expands nothing in them.
  std::string video;
  std::string audio;
  std::string size;
  std::string extension;  // the container's parameter, such as ".mp4"
  bool batch = false;     // the command goes into a script rather than to the runner
  bool NewLine = false;   // the user option: break a script's command over several lines
  PathStyle style = PathStyle::Windows;
  const CodePage& cp;
  const SameFileTest& same_file;
};

struct BuiltCommandLine {
  std::string command_line;
  std::string input_path;   // as the command line holds it, unquoted
  std::string output_path;  // unquoted; the command line ends with it, quoted
  std::string extension;    // the container's parameter the output was named with
};

// "converter" -i "input" -y  video S audio S size S "output", S being one blank, or a line
// continuation when a script asks for several lines. The three paths go through
// QuotePath. The output is MakeOutputPath's; a run names it through OutputNames
// (presets/output_names.h).
BuiltCommandLine BuildCommandLine(const CommandLineInputs& inputs);

// `built` writing to `output_path` instead: the quoted output at the end of the command
// line is replaced, nothing else.
BuiltCommandLine WithOutputPath(BuiltCommandLine built, std::string_view output_path,
                                PathStyle style);

}  // namespace morvex
